/*
 * Tests three text helpers: normalize_text's comparison form, sanitize_filename's file-name form
 * and format_date_ddmmyyyy's date conversion. Each test is a table of inputs and expected outputs,
 * checked in a loop that tags any failure with its input.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/date_format.hpp"
#include "engine/text.hpp"

namespace torvelan {
namespace {

// The table implies these rules. Text is lowercased, accents are dropped, and each other character
// that is not an ASCII letter or digit acts as a separator (ß, Ø, Arabic-Indic digits, an invalid
// byte). Runs of separators become one space, with none left at either end.
TEST(NormalizeText, GivesTheComparisonForm) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Fecha Inicio (ddmmyyyy)", "fecha inicio ddmmyyyy"},
      {"  RFC  Trabajador  ", "rfc trabajador"},
      {"AÑO 2024", "ano 2024"},
      {"Día_de-Pago", "dia de pago"},
      {"Fecha Fin (dd/mm/yyyy)", "fecha fin dd mm yyyy"},
      {"Straße", "stra e"},
      {"ß", ""},
      {"#", ""},
      {" --- ", ""},
      {"", ""},
      {"Nómina", "nomina"},
      {"NOMINA", "nomina"},
      {"\u00A0Salario\u3000", "salario"},
      {"A\u0301", "a"},
      {"\u0130STANBUL", "istanbul"},
      {"ÜBER ñandú Ølen", "uber nandu len"},
      {"\u0661\u0662 total", "total"},
      {"x\xFFy", "x y"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_text(c.in), c.out) << c.in;
}

TEST(SanitizeFilename, ReplacesRunsOfSeparatorsThenTrims) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"nomina:enero/2024", "nomina_enero_2024"},
      {"a<>b", "a_b"},
      {"Reporte | Q1", "Reporte _ Q1"},
      {" :x: ", "_x_"},
      {"?*", "_"},
      {"//", "_"},
      {"", "resultado_nomina"},
      {"   ", "resultado_nomina"},
      {"\u00A0\u2003", "resultado_nomina"},
      {"a\\b\"c", "a_b_c"},
      {"informe.xlsx", "informe.xlsx"},
      {"con espacio", "con espacio"},
      {"año:2024", "año_2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_filename(c.in), c.out) << c.in;
}

// Accepted forms are a four-digit year from 0001, a month and day of one or two digits (the day
// may be padded with one space), and an optional T or t time. The time has hours, minutes and
// seconds of one or two digits and a fraction of up to six digits. Leap years are checked: 2000
// passes.
TEST(FormatDate, ConvertsTheThreeForms) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"2024-01-05", "05/01/2024"},
      {"2024-1-5", "05/01/2024"},
      {" 2024-01-05T10:20:30 ", "05/01/2024"},
      {"2024-01-05t10:20:30.123456", "05/01/2024"},
      {"2024-01-05T10:20:30.1", "05/01/2024"},
      {"2024-02-29", "29/02/2024"},
      {"2000-02-29", "29/02/2000"},
      {"2024-01- 5", "05/01/2024"},
      {"2024-01-05T 9:20:30", "05/01/2024"},
      {"2024-01-05T9:2:3", "05/01/2024"},
      {"2024-12-31T23:59:59", "31/12/2024"},
      {"0001-01-01", "01/01/0001"},
      {"9999-12-31T00:00:00", "31/12/9999"},
      {"2024-04-30", "30/04/2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_date_ddmmyyyy(c.in), c.out) << c.in;
}

// Any other input comes back only trimmed. This covers impossible dates such as 1900-02-29, time
// zones, a space instead of T, a missing seconds field, second 60 and full-width digits.
TEST(FormatDate, LeavesEverythingElseTrimmed) {
  const std::string unchanged[] = {
      "2023-02-29",
      "1900-02-29",
      "2024-02-30",
      "2024-04-31",
      "2024-13-01",
      "2024-00-05",
      "2024-0-5",
      "2024-01-00",
      "2024-001-05",
      "2024-01-005",
      "2024-01-32",
      "0000-01-01",
      "024-01-05",
      "20240-01-05",
      "2024-01- 0",
      "2024-01-  5",
      "2024-01-05T10:20:30.1234567",
      "2024-01-05T10:20:30.",
      "2024-01-05T10:20:30Z",
      "2024-01-05T10:20:30+01:00",
      "2024-01-05 10:20:30",
      "2024-01-05T10:20",
      "2024-01-05T23:59:60",
      "2024-01-05T24:00:00",
      "2024-01-05T10:60:00",
      "2024-01-05T09: 2:30",
      "2024-01-05T10:20:030",
      "2024-01-05T",
      "20240105",
      "2024/01/05",
      "05/01/2024",
      "2024-01-05x",
      "x2024-01-05",
      "2024- 1-05",
      "+2024-01-05",
      "２０２４-01-05",
      "",
  };
  for (const auto& text : unchanged) EXPECT_EQ(format_date_ddmmyyyy(text), text) << text;
  // Trimming also removes tabs and non-breaking spaces, and a blank-only input trims to empty.
  EXPECT_EQ(format_date_ddmmyyyy(" \t2024/01/05\u00A0"), "2024/01/05");
  EXPECT_EQ(format_date_ddmmyyyy("   "), "");
}

}  // namespace
}  // namespace torvelan
