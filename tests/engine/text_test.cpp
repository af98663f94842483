#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/date_format.hpp"
#include "engine/text.hpp"

namespace torvelan {
namespace {

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(Trim, RemovesEveryMemberOfTheSetAtBothEnds) {
  const char32_t members[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x85, 0xA0,
                              0x1680, 0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c : members) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c));
    std::string ends = utf8(c) + utf8(c);
    EXPECT_EQ(trim(ends + "a" + utf8(c) + "b" + ends), std::string("a").append(utf8(c)) + "b");
    EXPECT_EQ(trim_view(ends), "");
  }
}

TEST(Trim, KeepsCharactersJustOutsideTheSet) {
  // Neighbours of each range, the zero-width space and the byte-order mark.
  const char32_t others[] = {0x08, 0x0E, 0x1B, 0x21, 0x84, 0x86, 0x9F, 0xA1, 0x167F, 0x1681, 0x180E, 0x1FFF,
                             0x200B, 0x2027, 0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF,
                             0x10085};
  for (char32_t c : others) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c));
    std::string text = utf8(c) + " x " + utf8(c);
    EXPECT_EQ(trim(" " + text + " "), text);
  }
}

TEST(Trim, LeavesBrokenAndOverlongSequencesAlone) {
  const std::string cases[] = {"\xC2", "x\xC2", "\xA0x", "\xC0\xA0", "\xE2\x80", "x\x80\x80"};
  for (const auto& text : cases) EXPECT_EQ(trim(text), text);
}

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

TEST(ColumnLetters, NumbersAndLettersMatch) {
  const struct {
    long long index;
    std::string letters;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& c : cases) {
    EXPECT_EQ(excel_column_letter(c.index), c.letters);
    EXPECT_EQ(excel_letter_to_index(c.letters), static_cast<std::uint64_t>(c.index));
  }
  for (long long i = 1; i <= 20000; ++i) ASSERT_EQ(excel_letter_to_index(excel_column_letter(i)), static_cast<std::uint64_t>(i));
  const long long big = std::numeric_limits<long long>::max();
  EXPECT_EQ(excel_letter_to_index(excel_column_letter(big)), static_cast<std::uint64_t>(big));
}

TEST(ColumnLetters, NothingBelowOne) {
  EXPECT_EQ(excel_column_letter(0), "");
  EXPECT_EQ(excel_column_letter(-5), "");
  EXPECT_EQ(excel_column_letter(std::numeric_limits<long long>::min()), "");
  EXPECT_EQ(excel_letter_to_index(""), 0u);
}

TEST(ColumnLetters, LongLettersSaturateInsteadOfWrapping) {
  constexpr auto MAX = std::numeric_limits<std::uint64_t>::max();
  // 26^14 already exceeds 64 bits.
  EXPECT_EQ(excel_letter_to_index(std::string(14, 'Z')), MAX);
  EXPECT_EQ(excel_letter_to_index(std::string(1000, 'A')), MAX);
  EXPECT_EQ(excel_letter_to_index(std::string(200, 'Z') + "@@@@"), MAX);
  // The letters of 2^64 - 1 itself still count exactly; one step more saturates.
  std::string letters_of_max;
  for (std::uint64_t n = MAX; n > 0; n = (n - 1) / 26) letters_of_max.insert(0, 1, static_cast<char>('A' + (n - 1) % 26));
  EXPECT_EQ(excel_letter_to_index(letters_of_max), MAX);
  EXPECT_EQ(excel_letter_to_index(letters_of_max + "A"), MAX);
  std::string one_more = letters_of_max;
  ASSERT_NE(one_more.back(), 'Z');
  ++one_more.back();
  EXPECT_EQ(excel_letter_to_index(one_more), MAX);
  std::uint64_t previous = 0;
  for (std::size_t n = 1; n <= 40; ++n) {
    std::uint64_t value = excel_letter_to_index(std::string(n, 'B'));
    EXPECT_GE(value, previous) << n;
    previous = value;
  }
}

TEST(ColumnLetters, CharactersOutsideTheLettersCountByCodePoint) {
  EXPECT_EQ(excel_letter_to_index("a"), 33u);
  EXPECT_EQ(excel_letter_to_index("@"), 0u);
  EXPECT_EQ(excel_letter_to_index("1"), 0u);  // below "A": never negative
  EXPECT_EQ(excel_letter_to_index("B1"), 2u * 26 - 15);
  EXPECT_EQ(excel_letter_to_index("Ñ"), 0xD1u - 64);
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

TEST(FormatDate, LeavesEverythingElseTrimmed) {
  const std::string unchanged[] = {
      "2023-02-29", "1900-02-29", "2024-02-30", "2024-04-31", "2024-13-01", "2024-00-05", "2024-0-5", "2024-01-00",
      "2024-001-05", "2024-01-005", "2024-01-32", "0000-01-01", "024-01-05", "20240-01-05", "2024-01- 0",
      "2024-01-  5", "2024-01-05T10:20:30.1234567", "2024-01-05T10:20:30.", "2024-01-05T10:20:30Z",
      "2024-01-05T10:20:30+01:00", "2024-01-05 10:20:30", "2024-01-05T10:20", "2024-01-05T23:59:60",
      "2024-01-05T24:00:00", "2024-01-05T10:60:00", "2024-01-05T09: 2:30", "2024-01-05T10:20:030",
      "2024-01-05T", "20240105", "2024/01/05", "05/01/2024", "2024-01-05x", "x2024-01-05", "2024- 1-05",
      "+2024-01-05", "２０２４-01-05", "",
  };
  for (const auto& text : unchanged) EXPECT_EQ(format_date_ddmmyyyy(text), text) << text;
  EXPECT_EQ(format_date_ddmmyyyy(" \t2024/01/05\u00A0"), "2024/01/05");
  EXPECT_EQ(format_date_ddmmyyyy("   "), "");
}

}  // namespace
}  // namespace torvelan
