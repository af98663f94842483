/*
 * Tests the text that layout reading gives to each kind of header cell. cell_text_form is checked
 * against fixed cases and against values printed by a Python script, which uses repr for numbers
 * and openpyxl's from_excel for dates. read_layout_headings is checked on workbooks saved by
 * openpyxl and on packages built part by part. Tests that depend on Python demand a minimum number
 * of lines, so a script that printed nothing cannot pass.
 */
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/layout.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/xlsx_packages.hpp"

namespace torvelan {
namespace {

using test::TempDir;
using xlsx::CellKind;
using xlsx::CellValue;

// The stored text and the numeric value are given separately, so a case can make them disagree.
CellValue number(const std::string& stored, double value, bool is_date = false) {
  return CellValue{CellKind::Number, stored, value, is_date};
}

TEST(CellTextForm, FollowsEachKindOfValue) {
  struct Case {
    CellValue value;
    bool date1904;
    std::optional<std::string> text;
  };
  // Integer-looking text is normalised ("-0012" gives "-12") yet kept digit for digit past double
  // precision. Decimals read like Python floats ("0.1e1" gives "1.0"). In the 1900 system, serials
  // 59 and 60 both give 1900-02-28. A serial below one day gives a time only, unless it rounds up
  // to a whole day, as 0.9999999999 does. Serials from 2958466 up, or far below zero, give
  // "#VALUE!".
  const std::vector<Case> cases = {
      {CellValue{}, false, std::nullopt},
      {CellValue{CellKind::String, "  Nombre "}, false, "  Nombre "},
      {CellValue{CellKind::Error, "#N/A"}, false, "#N/A"},
      {CellValue{CellKind::Formula, "A2*$B$1"}, false, "=A2*$B$1"},
      {CellValue{CellKind::Boolean, "1", 1}, false, "True"},
      {CellValue{CellKind::Boolean, "0", 0}, false, "False"},
      {number("2024", 2024), false, "2024"},
      {number("-0012", -12), false, "-12"},
      {number("-0", 0), false, "0"},
      {number("123456789012345678901", 1.2345678901234568e20), false, "123456789012345678901"},
      {number("5.5", 5.5), false, "5.5"},
      {number("5.0", 5), false, "5.0"},
      {number("0.0", 0), false, "0.0"},
      {number("1E+16", 1e16), false, "1e+16"},
      {number("1.5E-5", 1.5e-5), false, "1.5e-05"},
      {number("0.0001", 1e-4), false, "0.0001"},
      {number("9999999999999998.0", 9999999999999998.0), false, "9999999999999998.0"},
      {number("1.2345e300", 1.2345e300), false, "1.2345e+300"},
      {number("0.1e1", 1), false, "1.0"},
      {number("45322", 45322, true), false, "2024-01-31 00:00:00"},
      {number("45322", 45322, true), true, "2028-02-01 00:00:00"},
      {number("1", 1, true), false, "1900-01-01 00:00:00"},
      {number("59", 59, true), false, "1900-02-28 00:00:00"},
      {number("60", 60, true), false, "1900-02-28 00:00:00"},
      {number("61", 61, true), false, "1900-03-01 00:00:00"},
      {number("0", 0, true), true, "00:00:00"},
      {number("1", 1, true), true, "1904-01-02 00:00:00"},
      {number("0.5208333333", 0.5208333333, true), false, "12:30:00"},
      {number("45322.3333391204", 45322.3333391204, true), false, "2024-01-31 08:00:00.500000"},
      {number("0.99999999", 0.99999999, true), false, "23:59:59.999000"},
      {number("0.9999999999", 0.9999999999, true), false, "1900-01-01 00:00:00"},
      {number("2958465.999", 2958465.999, true), false, "9999-12-31 23:58:33.600000"},
      {number("2958466", 2958466, true), false, "#VALUE!"},
      {number("-700000", -700000, true), false, "#VALUE!"},
      {number("1E+300", 1e300, true), false, "#VALUE!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_text_form(c.value, c.date1904), c.text) << c.value.text << (c.date1904 ? " (1904)" : "");
  }
}

std::string python_lines(const std::string& script) {
  test::CommandResult result = test::run_python(script);
  EXPECT_EQ(result.status, 0);
  return result.out;
}

// Decimal numbers read like Python's repr of the same double, which prints shortest round-trip forms.
TEST(CellTextForm, DecimalNumbersMatchTheShortestRoundTripForm) {
  // Each line holds a double's raw 64-bit pattern and Python's repr of it; memcpy below rebuilds
  // the exact double, so no decimal parsing sits between the two sides.
  std::istringstream lines(python_lines(R"PY(
import random, struct
random.seed(7)
values = [random.uniform(-1e6, 1e6) for _ in range(300)]
values += [random.uniform(0, 1) * 10 ** random.randint(-30, 30) for _ in range(300)]
values += [1e-4, 9.999999999999999e-05, 1e16, 9999999999999998.0, 0.1 + 0.2, 2 ** 53 + 0.0, 5e-324, 1.7976931348623157e308]
for v in values:
    print(struct.unpack('<Q', struct.pack('<d', v))[0], repr(v))
)PY"));
  std::uint64_t bits;
  std::string expected;
  int count = 0;
  while (lines >> bits >> expected) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // The stored text "0.5" is the same for every value, so the expected repr can only match if
    // decimals are formed from the double.
    EXPECT_EQ(cell_text_form(number("0.5", value), false), expected);
    ++count;
  }
  EXPECT_GT(count, 600);
}

TEST(CellTextForm, DatesMatchAnIndependentConversion) {
  // Serials are printed with repr and dates with ' ' turned into 'T', so each line splits into
  // three tokens for operator>>.
  std::istringstream lines(python_lines(R"PY(
import random
from openpyxl.utils.datetime import from_excel, WINDOWS_EPOCH, MAC_EPOCH
random.seed(11)
serials = [random.uniform(0, 2958465) for _ in range(300)] + [random.uniform(0, 1) for _ in range(50)]
serials += [random.randint(-693593, 2958465) for _ in range(100)] + [59.5, 60.25, 0.5, 1.0000000058]
for epoch, flag in ((WINDOWS_EPOCH, 0), (MAC_EPOCH, 1)):
    for s in serials:
        print(flag, repr(float(s)), str(from_excel(s, epoch)).replace(' ', 'T'))
)PY"));
  int flag;
  std::string serial, expected;
  int count = 0;
  while (lines >> flag >> serial >> expected) {
    // Turns the 'T' back into the space that cell_text_form writes.
    std::replace(expected.begin(), expected.end(), 'T', ' ');
    EXPECT_EQ(cell_text_form(number(serial, std::stod(serial), true), flag == 1), expected) << serial << " " << flag;
    ++count;
  }
  EXPECT_GT(count, 800);
}

std::vector<std::string> headings_of(const std::string& body) {
  TempDir dir;
  // body runs between creating the workbook and saving it to the path given as sys.argv[1].
  std::string script = "import sys, datetime, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n" + body +
                       "\nwb.save(sys.argv[1])\n";
  EXPECT_EQ(test::run_python(script, {dir.file("layout.xlsx")}).status, 0) << body;
  return read_layout_headings(dir.file("layout.xlsx"));
}

TEST(ReadLayoutHeadings, StopsAtTheFirstCellWithoutText) {
  using Headings = std::vector<std::string>;
  // Reading stops at the first cell that is empty, blank, spaces only or non-breaking spaces only.
  // The cells of a merge after the first count as empty, and only row 1 is read. Kept headings
  // lose their outer spaces, and numbers, dates and booleans take their text form.
  const std::vector<std::pair<std::string, Headings>> cases = {
      {"ws.append(['Nombre', 'RFC', None, 'Total'])", {"Nombre", "RFC"}},
      {"ws.append(['  Nombre  ', 'RFC', '   ', 'Total'])", {"Nombre", "RFC"}},
      {"ws.append(['Nombre', '\\u00a0\\u00a0', 'Total'])", {"Nombre"}},
      {"ws.append([None, 'RFC', 'Total'])", {}},
      {"ws.append(['', 'RFC'])", {}},
      {"ws.append(['A', 'B', 'C', 'D']); ws.merge_cells('B1:C1')", {"A", "B"}},
      {"ws.append([2024, 5.5, datetime.datetime(2024, 1, 31), True, '=A2'])",
       {"2024", "5.5", "2024-01-31 00:00:00", "True", "=A2"}},
      {"wb.epoch = datetime.datetime(1904, 1, 1); ws.append([datetime.datetime(2024, 1, 31, 8, 0, 0, 500000)])",
       {"2024-01-31 08:00:00.500000"}},
      {"ws.append([1e16, 1.5e-05, False])", {"1e+16", "1.5e-05", "False"}},
      {"ws['A1'] = 'Solo'; ws['A2'] = 'Abajo'", {"Solo"}},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(headings_of(body), expected) << body;
}

TEST(ReadLayoutHeadings, JoinsRichTextRunsAndReadsErrors) {
  TempDir dir;
  test::Parts parts = test::minimal_parts(
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"e\"><v>#DIV/0!</v></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><r><t xml:space=\"preserve\"> Total </t></r><r><t>neto</t></r></is></c></row>");
  // A shared string whose two runs must join, with phonetic text that must not appear in the
  // heading.
  parts["xl/sharedStrings.xml"] = "<sst xmlns=\"" + test::MAIN_NS +
                                  "\"><si><r><t>Sueldo</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> base</t></r>"
                                  "<rPh sb=\"0\" eb=\"2\"><t>SB</t></rPh></si></sst>";
  parts["xl/_rels/workbook.xml.rels"] = test::workbook_relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                                      {"rId2", "sharedStrings", "sharedStrings.xml"}});
  test::write_parts(dir.file("layout.xlsx"), parts);
  // The inline rich text " Total " plus "neto" joins and is trimmed to "Total neto", and the error
  // cell is read as its text.
  EXPECT_EQ(read_layout_headings(dir.file("layout.xlsx")),
            (std::vector<std::string>{"Sueldo base", "#DIV/0!", "Total neto"}));
}

TEST(ReadLayoutHeadings, FailsOnAWorkbookItCannotRead) {
  TempDir dir;
  test::write_file(dir.file("layout.xlsx"), "not a workbook");
  // A file that is not a zip package must throw XlsxError.
  EXPECT_THROW(read_layout_headings(dir.file("layout.xlsx")), xlsx::XlsxError);
}

}  // namespace
}  // namespace torvelan
