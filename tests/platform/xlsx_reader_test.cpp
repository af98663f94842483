/*
 * Tests read_active_sheet, which takes the active sheet of an .xlsx package and yields row one's
 * cells with value, font, fill and alignment, plus the workbook's defaults, date system and column
 * definitions; move_formula is tested alongside. Most packages are built from hand-written XML
 * parts through read_parts; others are written by openpyxl in a Python child, so a second writer's
 * output is read too. Some results are checked against test::read_workbook, a separate reader.
 * Damaged packages, wrong active sheets and false zip sizes must fail with an XlsxError whose text
 * names the fault.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/xlsx_formula.hpp"
#include "platform/xlsx_reader.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/workbooks.hpp"
#include "tests/support/xlsx_packages.hpp"
#include "text/column_letters.hpp"

namespace torvelan {
namespace {

using test::Parts;
using test::TempDir;
using xlsx::CellKind;
using xlsx::Sheet;

// Writes the parts as a zip in a temporary folder and reads it there; the sheet is fully read
// before the folder goes at return.
Sheet read_parts(const Parts& parts) {
  TempDir dir;
  test::write_parts(dir.file("book.xlsx"), parts);
  return xlsx::read_active_sheet(dir.file("book.xlsx"));
}

// body is Python run after ws is bound to the active sheet; a nonzero exit throws, so a failing
// script stops the test instead of leaving no file to read.
Sheet read_openpyxl(const std::string& body) {
  TempDir dir;
  std::string script =
      "import sys, datetime, openpyxl\nfrom openpyxl.styles import *\n"
      "wb = openpyxl.Workbook()\nws = wb.active\n" +
      body + "\nwb.save(sys.argv[1])\n";
  if (test::run_python(script, {dir.file("book.xlsx")}).status != 0) throw std::runtime_error("openpyxl failed");
  return xlsx::read_active_sheet(dir.file("book.xlsx"));
}

// Three strings: 0 is plain "Nombre"; 1 has two rich runs, "Sala" and "rio base" with its spaces
// kept, whose phonetic run must be left out, giving "Salario base"; 2 holds the escape _x000D_,
// giving "A\rB".
const std::string SHARED_STRINGS = "<sst xmlns=\"" + test::MAIN_NS +
                                   "\"><si><t>Nombre</t></si>"
                                   "<si><r><rPr><b/></rPr><t>Sala</t></r><r><t xml:space=\"preserve\">rio base</t></r>"
                                   "<rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh></si><si><t>A_x000D_B</t></si></sst>";

TEST(XlsxReader, ReadsEachKindOfValueInRowOne) {
  // A1 and B1 take shared strings 0 and 1, I1 string 2, and J1 is missing. A2 names string 99,
  // past the three, yet the read succeeds, so row two is not resolved.
  Parts parts = test::minimal_parts(
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><r><t>In</t></r><r><t>line</t></r></is></c>"
      "<c r=\"D1\"><v>2024</v></c><c r=\"E1\"><v>5.5</v></c><c r=\"F1\" t=\"b\"><v>1</v></c>"
      "<c r=\"G1\" t=\"e\"><v>#N/A</v></c><c r=\"H1\" t=\"str\"><f>SUM(A2:A9)</f><v>12</v></c>"
      "<c r=\"I1\" t=\"s\"><v>2</v></c><c r=\"K1\"><v>1E+16</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>99</v></c></row>");
  parts["xl/sharedStrings.xml"] = SHARED_STRINGS;
  // The relationships are replaced so the workbook also points at sharedStrings.xml.
  parts["xl/_rels/workbook.xml.rels"] = test::workbook_relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                                      {"rId2", "sharedStrings", "sharedStrings.xml"}});
  Sheet sheet = read_parts(parts);

  struct Expected {
    int column;
    CellKind kind;
    std::string text;
    double number;
  };
  // Column 8 reads the formula, not its cached 12; column 11 keeps the stored "1E+16" as text
  // while its number is 1e16; column 10 (the missing J1) and column 12 (past the last cell) come
  // back Empty.
  const std::vector<Expected> expected = {
      {1, CellKind::String, "Nombre", 0},  {2, CellKind::String, "Salario base", 0}, {3, CellKind::String, "Inline", 0},
      {4, CellKind::Number, "2024", 2024}, {5, CellKind::Number, "5.5", 5.5},        {6, CellKind::Boolean, "1", 1},
      {7, CellKind::Error, "#N/A", 0},     {8, CellKind::Formula, "SUM(A2:A9)", 0},  {9, CellKind::String, "A\rB", 0},
      {10, CellKind::Empty, "", 0},        {11, CellKind::Number, "1E+16", 1e16},    {12, CellKind::Empty, "", 0},
  };
  for (const Expected& e : expected) {
    const auto& value = sheet.cell(e.column).value;
    EXPECT_EQ(value.kind, e.kind) << "column " << e.column;
    EXPECT_EQ(value.text, e.text) << "column " << e.column;
    EXPECT_EQ(value.number, e.number) << "column " << e.column;
    // None of these cells has a style, so none counts as a date.
    EXPECT_FALSE(value.is_date);
  }
  // Row one runs to K1, the last cell present, and the gap at J counts: 11 cells.
  EXPECT_EQ(sheet.row1.size(), 11u);
}

// The format escapes a character as _xHHHH_, its UTF-16 unit; a character beyond U+FFFF takes two.
TEST(XlsxReader, DecodesEscapedCharactersOfATextLikeOtherReaders) {
  struct Case {
    std::string stored;
    std::string text;
  };
  // Each stored text goes into its own inline-string cell. _xD83D__xDE00_ is a surrogate pair and
  // yields one character, in lower-case hex too; _x005F_ is an escaped underscore, so the _x0041_
  // after it stays literal. In _xD83D__x0041_ the unpaired half stays while the A decodes;
  // _xD83D_xDE00_ lacks the underscore before xDE00, so it holds one escape only, an unpaired
  // half.
  const std::vector<Case> cases{
      {"Nonchar _xFFFE_ here", "Nonchar \xef\xbf\xbe here"},
      {"_xD83D__xDE00_", "😀"},
      {"a_xd83d__xde00_b", "a😀b"},
      {"_xDBFF__xDFFF_", "\xf4\x8f\xbf\xbf"},  // the last pair, U+10FFFF
      {"_x0000_", std::string(1, '\0')},
      {"_x005F_x0041_", "_x0041_"},
      // Surrogate halves that make no pair are no character and stay as written.
      {"_xD83D_", "_xD83D_"},
      {"_xDE00__xD83D_", "_xDE00__xD83D_"},
      {"_xD83D__x0041_", "_xD83D_A"},
      {"_xD83D_xDE00_", "_xD83D_xDE00_"},
  };
  // Cases go into columns A, B, C and on, named by excel_column_letter(i + 1).
  std::string row;
  for (std::size_t i = 0; i < cases.size(); ++i)
    row += "<c r=\"" + text::excel_column_letter(static_cast<long long>(i) + 1) + "1\" t=\"inlineStr\"><is><t>" +
           cases[i].stored + "</t></is></c>";
  Sheet sheet = read_parts(test::minimal_parts("<row r=\"1\">" + row + "</row>"));
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_TRUE(sheet.cell(static_cast<int>(i) + 1).value.text == cases[i].text) << cases[i].stored;
}

// What makes a formula an array, a data table or always computed is kept, when the format allows
// its value; a shared formula becomes a plain one in each cell.
TEST(XlsxReader, KeepsWhatMakesAFormulaMoreThanItsText) {
  // A1 is an array formula with a cached value, B1 the master of a shared formula over B1:C1 and
  // C1 its follower, D1 a data table, E1 an unknown type with odd ref, ca and r1 values, F1 a
  // plain formula.
  Sheet sheet = read_parts(test::minimal_parts(
      "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:A3\" aca=\"1\">SUM(B2:B4*C2:C4)</f><v>3</v></c>"
      "<c r=\"B1\"><f t=\"shared\" ref=\"B1:C1\" si=\"0\" ca=\"1\">A2</f></c><c r=\"C1\"><f t=\"shared\" si=\"0\"/></c>"
      "<c r=\"D1\"><f t=\"dataTable\" ref=\"D1:E1\" dt2D=\"0\" dtr=\"true\" del1=\"1\" r1=\"A5\" r2=\"B5\"/></c>"
      "<c r=\"E1\"><f t=\"bogus\" ref=\"nowhere\" ca=\"maybe\" r1=\"A0\" bx=\"1\">1+1</f></c>"
      "<c r=\"F1\"><f>1+1</f></c></row>"));
  // Kept per column: the array keeps t, aca and ref; the shared master keeps only ca, its t, ref
  // and si gone once it is plain; the follower keeps nothing; the data table keeps all seven; of
  // E1's attributes only bx survives.
  const std::vector<xlsx::FormulaAttributes> expected{
      {{"t", "array"}, {"aca", "1"}, {"ref", "A1:A3"}},
      {{"ca", "1"}},
      {},
      {{"t", "dataTable"}, {"ref", "D1:E1"}, {"dt2D", "0"}, {"dtr", "true"}, {"del1", "1"}, {"r1", "A5"}, {"r2", "B5"}},
      {{"bx", "1"}},
      {},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& value = sheet.cell(static_cast<int>(i) + 1).value;
    EXPECT_EQ(value.kind, CellKind::Formula) << "column " << i + 1;
    EXPECT_EQ(value.formula_attributes, expected[i]) << "column " << i + 1;
  }
  EXPECT_EQ(sheet.cell(1).value.text, "SUM(B2:B4*C2:C4)");
  // C1 has no text of its own; it takes B1's A2 moved one column right.
  EXPECT_EQ(sheet.cell(3).value.text, "B2");
}

// Some writers prefix every element of the spreadsheet namespace.
TEST(XlsxReader, ReadsPartsWrittenWithPrefixes) {
  // The other parts of minimal_parts stay; workbook and sheet are replaced by versions that prefix
  // every element with x: and the relationship id with rel:.
  Parts parts = test::minimal_parts("");
  parts["xl/workbook.xml"] = "<x:workbook xmlns:x=\"" + test::MAIN_NS + "\" xmlns:rel=\"" + test::REL_NS +
                             "\"><x:sheets><x:sheet name=\"H\" sheetId=\"1\" rel:id=\"rId1\"/></x:sheets></x:workbook>";
  parts["xl/worksheets/sheet1.xml"] = "<x:worksheet xmlns:x=\"" + test::MAIN_NS +
                                      "\"><x:sheetData><x:row r=\"1\"><x:c r=\"B1\" t=\"inlineStr\">"
                                      "<x:is><x:t>Prefijo</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>";
  // B1 lands in column 2.
  EXPECT_EQ(read_parts(parts).cell(2).value.text, "Prefijo");
}

TEST(XlsxReader, MarksNumbersShownAsDatesAndReadsTheDateSystem) {
  // Cell styles 1 to 7 pick xf entries 1 to 7 below; xf 0 is used by none of these cells.
  Parts parts = test::minimal_parts(
      "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45322</v></c><c r=\"B1\" s=\"2\"><v>1</v></c>"
      "<c r=\"C1\" s=\"3\"><v>1</v></c><c r=\"D1\" s=\"4\"><v>1</v></c><c r=\"E1\" s=\"5\"><v>1</v></c>"
      "<c r=\"F1\" s=\"6\"><v>1</v></c><c r=\"G1\" s=\"7\"><v>1</v></c></row>");
  // Expected: built-in format 14 and custom 164 (dd/mm/yyyy hh:mm) are dates; 165 keeps its d
  // inside quotes and 166 escapes it after [Red], so neither counts; built-in 4 is no date; 167's
  // [h]:mm and built-in 57 are marked as dates.
  test::add_styles(
      parts,
      "<numFmts>"
      "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy hh:mm\"/><numFmt numFmtId=\"165\" formatCode=\"&quot;day&quot; 0\"/>"
      "<numFmt numFmtId=\"166\" formatCode=\"[Red]0.00\\d\"/><numFmt numFmtId=\"167\" formatCode=\"[h]:mm\"/></numFmts>"
      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
      "<xf numFmtId=\"166\"/><xf numFmtId=\"4\"/><xf numFmtId=\"167\"/><xf numFmtId=\"57\"/></cellXfs>");
  // workbookPr date1904="1" must set the sheet's date1904 flag.
  parts["xl/workbook.xml"] = "<workbook xmlns=\"" + test::MAIN_NS + "\" xmlns:r=\"" + test::REL_NS +
                             "\"><workbookPr date1904=\"1\"/><sheets><sheet name=\"H\" sheetId=\"1\" r:id=\"rId1\"/>"
                             "</sheets></workbook>";
  Sheet sheet = read_parts(parts);
  EXPECT_TRUE(sheet.date1904);
  // One flag per column, A to G in order.
  const std::vector<bool> is_date = {true, true, false, false, false, true, true};
  for (std::size_t i = 0; i < is_date.size(); ++i)
    EXPECT_EQ(sheet.row1[i].value.is_date, is_date[i]) << "column " << i + 1;
}

TEST(XlsxReader, MovesAFormulaSharedAlongRowOne) {
  // B1 is the master over B1:D1; C1 and D1 take its text moved one and two columns. For C1: A2
  // becomes B2 and A$3 becomes B$3, while $A$2 and $A4 keep their fixed column.
  Sheet sheet = read_parts(test::minimal_parts(
      "<row r=\"1\"><c r=\"B1\"><f t=\"shared\" ref=\"B1:D1\" si=\"0\">A2*$A$2+A$3-$A4</f><v>0</v></c>"
      "<c r=\"C1\"><f t=\"shared\" si=\"0\"/><v>0</v></c><c r=\"D1\"><f t=\"shared\" si=\"0\"/></c></row>"));
  EXPECT_EQ(sheet.cell(2).value.text, "A2*$A$2+A$3-$A4");
  EXPECT_EQ(sheet.cell(3).value.text, "B2*$A$2+B$3-$A4");
  // D1 has no cached value, yet it is still a formula cell.
  EXPECT_EQ(sheet.cell(4).value.kind, CellKind::Formula);
  EXPECT_EQ(sheet.cell(4).value.text, "C2*$A$2+C$3-$A4");
}

TEST(MoveFormula, MovesOnlyRelativeReferences) {
  struct Case {
    std::string formula;
    long long rows;
    int columns;
    std::string moved;
  };
  // The first case moves one row down and two columns right: A1 gives C2, C$3 moves only its
  // column to E$3, $D4 only its row to $D5, and $B$2 stays. Quoted sheet names, string literals
  // with doubled quotes, names that look like references (LOG10, ATAN2), structured references and
  // the number 1.5E+3 never move; a reference pushed past XFD or left of column A becomes #REF!.
  const std::vector<Case> cases = {
      {"A1+$B$2+C$3+$D4", 1, 2, "C2+$B$2+E$3+$D5"},
      {"SUM(A1:B2)*Hoja2!C3", 0, 1, "SUM(B1:C2)*Hoja2!D3"},
      {"'Hoja A1'!A1&\"A1\"", 0, 1, "'Hoja A1'!B1&\"A1\""},
      {"\"say \"\"B2\"\"\"&B2", 0, 1, "\"say \"\"B2\"\"\"&C2"},
      {"LOG10(A1)+ATAN2(1,2)", 0, 1, "LOG10(B1)+ATAN2(1,2)"},
      {"SUM(A:B)+SUM(2:3)+SUM($A:A)", 1, 1, "SUM(B:C)+SUM(3:4)+SUM($A:B)"},
      {"Tabla1[Col1]+T1[@A1]", 0, 1, "Tabla1[Col1]+T1[@A1]"},
      {"XFD1+A1", 0, 1, "#REF!+B1"},
      {"A1-1.5E+3+_xlfn.STDEV(A2)", 0, 1, "B1-1.5E+3+_xlfn.STDEV(B2)"},
      {"A1", 0, -1, "#REF!"},
  };
  for (const Case& c : cases) {
    // move_formula takes the row shift, then the column shift; a negative column shift moves left.
    EXPECT_EQ(xlsx::move_formula(c.formula, c.rows, c.columns), c.moved) << c.formula;
  }
}

TEST(XlsxReader, CoveredCellsOfAMergedRangeHaveNoValue) {
  // openpyxl merges B1:C2, which covers C1 in row one, and E2:F2, which covers nothing in row one,
  // so E1 keeps its value.
  Sheet sheet = read_openpyxl(
      "ws['A1'] = 'Nombre'; ws['B1'] = 'Sueldo'; ws['D1'] = 'RFC'\n"
      "ws.merge_cells('B1:C2')\nws['E1'] = 'Total'\nws.merge_cells('E2:F2')");
  EXPECT_EQ(sheet.cell(2).value.text, "Sueldo");
  EXPECT_EQ(sheet.cell(3).value.kind, CellKind::Empty);
  EXPECT_EQ(sheet.cell(4).value.text, "RFC");
  EXPECT_EQ(sheet.cell(5).value.text, "Total");
}

// Another program may leave values in a range's covered cells; only the range's first cell shows one.
TEST(XlsxReader, ValuesLeftInCoveredCellsAreDropped) {
  // C1 and D1 lie inside B1:D2 and hold values; both must come back Empty while B1, the range's
  // first cell, keeps "Sueldo".
  const std::string row =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nombre</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>Sueldo</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>oculto</t></is></c>"
      "<c r=\"D1\"><v>7</v></c><c r=\"E1\" t=\"inlineStr\"><is><t>RFC</t></is></c></row>";
  test::Parts parts = test::minimal_parts(row);
  // The merge list goes in worksheet_xml's third argument; the second, empty here, takes column
  // definitions as in the width test.
  parts["xl/worksheets/sheet1.xml"] =
      test::worksheet_xml(row, "", "<mergeCells count=\"1\"><mergeCell ref=\"B1:D2\"/></mergeCells>");
  Sheet sheet = read_parts(parts);
  EXPECT_EQ(sheet.cell(1).value.text, "Nombre");
  EXPECT_EQ(sheet.cell(2).value.text, "Sueldo");
  EXPECT_EQ(sheet.cell(3).value.kind, CellKind::Empty);
  EXPECT_EQ(sheet.cell(4).value.kind, CellKind::Empty);
  EXPECT_EQ(sheet.cell(5).value.text, "RFC");
}

// Each channel within one step of expected: tints are applied in floating point, while the
// office suite's own swatches come from a rounded colour model.
testing::AssertionResult near_color(const xlsx::Color& actual, bool present, std::uint32_t rgb) {
  if (actual.present != present) return testing::AssertionFailure() << "present " << actual.present;
  for (int shift : {16, 8, 0}) {
    int a = static_cast<int>(actual.rgb >> shift & 0xFF), e = static_cast<int>(rgb >> shift & 0xFF);
    if (a - e > 1 || e - a > 1) return testing::AssertionFailure() << std::hex << actual.rgb << " != " << rgb;
  }
  return testing::AssertionSuccess();
}

TEST(XlsxReader, ResolvesThemeIndexedAndTintedColours) {
  // openpyxl writes the default Office theme (accent 1 = 4F81BD, dark 2 = 1F497D).
  struct Case {
    std::string color;
    bool present;
    std::uint32_t rgb;
  };
  // Theme index 0 gives white and 1 black, while 3 gives dark 2 as the comment names it. Positive
  // tints lighten accent 1, negative ones darken it. indexed=64 is expected to give no colour at
  // all; rgb drops the leading FF byte.
  const std::vector<Case> cases = {
      {"Color(theme=4)", true, 0x4F81BD},
      {"Color(theme=4, tint=0.3999755851924192)", true, 0x95B3D7},
      {"Color(theme=4, tint=0.7999816888943144)", true, 0xDCE6F1},
      {"Color(theme=4, tint=-0.249977111117893)", true, 0x366092},
      {"Color(theme=4, tint=-0.499984740745262)", true, 0x244062},
      {"Color(theme=1)", true, 0x000000},
      {"Color(theme=0)", true, 0xFFFFFF},
      {"Color(theme=3)", true, 0x1F497D},
      {"Color(indexed=10)", true, 0xFF0000},
      {"Color(indexed=64)", false, 0},
      {"Color(rgb='FF123456')", true, 0x123456},
  };
  std::string body;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Each case colours the font and the solid fill's foreground of its own cell in row one,
    // column i + 1.
    body += "c = ws.cell(row=1, column=" + std::to_string(i + 1) +
            ", value='x')\nc.font = Font(color=" + cases[i].color +
            ")\nc.fill = PatternFill('solid', fgColor=" + cases[i].color + ")\n";
  }
  // One more cell past the cases carries a two-stop gradient.
  body += "ws.cell(row=1, column=" + std::to_string(cases.size() + 1) +
          ", value='g').fill = GradientFill(stop=('FF0000', '0000FF'))\n";
  Sheet sheet = read_openpyxl(body);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& cell = sheet.cell(static_cast<int>(i + 1));
    EXPECT_TRUE(near_color(cell.font.color, cases[i].present, cases[i].rgb)) << cases[i].color;
    EXPECT_TRUE(near_color(cell.fill.fg, cases[i].present, cases[i].rgb)) << cases[i].color;
    // openpyxl's PatternFill('solid', ...) must read back as "solid".
    EXPECT_EQ(cell.fill.pattern, "solid");
  }
  const xlsx::Fill& gradient = sheet.cell(static_cast<int>(cases.size() + 1)).fill;
  // A gradient cell reports its pattern as "none" and keeps the gradient apart; openpyxl writes a
  // linear one with stops at 0 and 1.
  EXPECT_EQ(gradient.pattern, "none");
  ASSERT_TRUE(gradient.gradient);
  EXPECT_EQ(gradient.gradient->type, "linear");
  ASSERT_EQ(gradient.gradient->stops.size(), 2u);
  EXPECT_EQ(gradient.gradient->stops[0].position, 0);
  EXPECT_EQ(gradient.gradient->stops[0].color, (xlsx::Color{true, 0xFF0000}));
  EXPECT_EQ(gradient.gradient->stops[1].position, 1);
  EXPECT_EQ(gradient.gradient->stops[1].color, (xlsx::Color{true, 0x0000FF}));
}

// A gradient's stops take their colours as every other colour does: theme, palette, tint.
TEST(XlsxReader, ReadsAGradientFillWithItsStops) {
  // Fill 0 is a plain pattern; fill 1 a linear gradient at 45 degrees whose three stops use a
  // theme, a palette and an rgb colour; fill 2 a path gradient with its four bounds and a last
  // stop with no colour. Column 3 is past the last cell and so takes xf 0, which uses fill 0.
  Parts parts = test::minimal_parts("<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"2\"/></row>");
  test::add_styles(
      parts,
      "<fills><fill><patternFill/></fill>"
      "<fill><gradientFill degree=\"45\"><stop position=\"0\"><color theme=\"4\"/></stop>"
      "<stop position=\"0.5\"><color indexed=\"10\"/></stop><stop position=\"1\"><color rgb=\"FF123456\"/></stop>"
      "</gradientFill></fill>"
      "<fill><gradientFill type=\"path\" left=\"0.2\" right=\"0.8\" top=\"0.3\" bottom=\"0.7\">"
      "<stop position=\"0\"><color rgb=\"FFFFFFFF\"/></stop><stop position=\"1\"/></gradientFill></fill></fills>"
      "<cellXfs><xf/><xf fillId=\"1\"/><xf fillId=\"2\"/></cellXfs>");
  Sheet sheet = read_parts(parts);
  const auto& linear = sheet.cell(1).fill.gradient;
  ASSERT_TRUE(linear);
  EXPECT_EQ(linear->type, "linear");
  EXPECT_EQ(linear->degree, 45);
  ASSERT_EQ(linear->stops.size(), 3u);
  EXPECT_EQ(linear->stops[0].color, (xlsx::Color{true, 0x4F81BD}));  // the default theme's accent 1
  EXPECT_EQ(linear->stops[1].position, 0.5);
  EXPECT_EQ(linear->stops[1].color, (xlsx::Color{true, 0xFF0000}));
  EXPECT_EQ(linear->stops[2].color, (xlsx::Color{true, 0x123456}));
  const auto& path = sheet.cell(2).fill.gradient;
  ASSERT_TRUE(path);
  EXPECT_EQ(path->type, "path");
  EXPECT_EQ((std::vector<double>{path->left, path->right, path->top, path->bottom}),
            (std::vector<double>{0.2, 0.8, 0.3, 0.7}));
  ASSERT_EQ(path->stops.size(), 2u);
  EXPECT_FALSE(path->stops[1].color.present) << "a stop without a colour is automatic";
  EXPECT_FALSE(sheet.cell(3).fill.gradient) << "the workbook's first fill has none";
}

TEST(XlsxReader, TakesColoursFromTheWorkbooksOwnThemeAndPalette) {
  Parts parts = test::minimal_parts(
      "<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"2\"/><c r=\"C1\" s=\"3\"/><c r=\"D1\" s=\"4\"/></row>");
  // The scheme lists dk1, lt1, dk2, lt2, accent1, yet index 0 reads lt1 and 1 reads dk1; dk1 is a
  // system colour whose lastClr gives 101010.
  parts["xl/theme/theme1.xml"] =
      "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements><a:clrScheme name=\"T\">"
      "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"101010\"/></a:dk1><a:lt1><a:srgbClr val=\"FAFAFA\"/></a:lt1>"
      "<a:dk2><a:srgbClr val=\"202020\"/></a:dk2><a:lt2><a:srgbClr val=\"E0E0E0\"/></a:lt2>"
      "<a:accent1><a:srgbClr val=\"112233\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>";
  // Font 0 (Arial, 10) is the workbook default seen in default_cell; fonts 1 to 4 carry theme 0,
  // 1, 4 and indexed 1. indexedColors replaces the built-in palette, so index 1 gives its second
  // entry, ABCDEF.
  parts["xl/styles.xml"] =
      "<styleSheet xmlns=\"" + test::MAIN_NS +
      "\"><fonts><font><sz val=\"10\"/><name val=\"Arial\"/></font>"
      "<font><color theme=\"0\"/></font><font><color theme=\"1\"/></font><font><color theme=\"4\"/></font>"
      "<font><color indexed=\"1\"/></font></fonts><fills><fill><patternFill/></fill></fills><cellXfs><xf/>"
      "<xf fontId=\"1\"/><xf fontId=\"2\"/><xf fontId=\"3\"/><xf fontId=\"4\"/></cellXfs>"
      "<colors><indexedColors><rgbColor rgb=\"FF000001\"/><rgbColor rgb=\"FFABCDEF\"/></indexedColors></colors></styleSheet>";
  // The relationships name the styles part and the theme part besides the sheet.
  parts["xl/_rels/workbook.xml.rels"] = test::workbook_relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                                      {"rId2", "styles", "styles.xml"},
                                                                      {"rId3", "theme", "theme/theme1.xml"}});
  Sheet sheet = read_parts(parts);
  // Per column A to D: theme 0, theme 1, accent 1, palette index 1.
  const std::vector<std::uint32_t> expected = {0xFAFAFA, 0x101010, 0x112233, 0xABCDEF};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sheet.row1[i].font.color, (xlsx::Color{true, expected[i]})) << "column " << i + 1;
  }
  EXPECT_EQ(sheet.default_cell.font.name, "Arial");
  EXPECT_EQ(sheet.default_cell.font.size, 10);
}

TEST(XlsxReader, CopiesEachHeaderCellsFontFillAndAlignment) {
  TempDir dir;
  // B1 sets every font, fill and alignment field, C1 only bold, A1 nothing.
  std::string script = R"PY(
import sys, openpyxl
from openpyxl.styles import *
wb = openpyxl.Workbook(); ws = wb.active
ws['A1'] = 'Plain'
ws['B1'] = 'Styled'
ws['B1'].font = Font(name='Arial', sz=14, b=True, i=True, strike=True, u='double', vertAlign='superscript', color='FF00AA00')
ws['B1'].fill = PatternFill('darkGrid', fgColor='FF0000FF', bgColor='FFFFFF00')
ws['B1'].alignment = Alignment(horizontal='center', vertical='top', wrap_text=True, shrink_to_fit=True, indent=2, text_rotation=45)
ws['C1'].font = Font(b=True)
wb.save(sys.argv[1])
)PY";
  ASSERT_EQ(test::run_python(script, {dir.file("book.xlsx")}).status, 0);
  Sheet sheet = xlsx::read_active_sheet(dir.file("book.xlsx"));
  // read_workbook is the separate reader; its "header" lists row one's cells with the same fields.
  nlohmann::json header = test::read_workbook(dir.file("book.xlsx"))["header"];
  // Both readers must agree on how many header cells there are.
  ASSERT_EQ(sheet.row1.size(), header.size());
  for (std::size_t i = 0; i < header.size(); ++i) {
    const auto& cell = sheet.row1[i];
    const auto& expected = header[i];
    SCOPED_TRACE("column " + std::to_string(i + 1));
    // What the other reader leaves unset is the default a spreadsheet program shows.
    auto text = [](const nlohmann::json& v, const char* unset) {
      return v.is_null() ? std::string(unset) : v.get<std::string>();
    };
    EXPECT_EQ(cell.font.name, text(expected["font"]["name"], "Calibri"));
    EXPECT_EQ(cell.font.size, expected["font"]["size"].is_null() ? 11.0 : expected["font"]["size"].get<double>());
    EXPECT_EQ(cell.font.bold, expected["font"]["bold"]);
    EXPECT_EQ(cell.font.italic, expected["font"]["italic"]);
    EXPECT_EQ(cell.font.strike, expected["font"]["strike"]);
    EXPECT_EQ(cell.font.underline, text(expected["font"]["underline"], ""));
    EXPECT_EQ(cell.font.vert_align, text(expected["font"]["vert_align"], ""));
    EXPECT_EQ(cell.alignment.horizontal, text(expected["alignment"]["horizontal"], ""));
    EXPECT_EQ(cell.alignment.vertical, text(expected["alignment"]["vertical"], ""));
    EXPECT_EQ(cell.alignment.wrap, expected["alignment"]["wrap"]);
    EXPECT_EQ(cell.alignment.shrink, expected["alignment"]["shrink"]);
    EXPECT_EQ(cell.alignment.indent, expected["alignment"]["indent"]);
    EXPECT_EQ(cell.alignment.rotation, expected["alignment"]["rotation"]);
  }
  // Colours and fill are checked against the values the script set, with the leading FF byte
  // dropped.
  EXPECT_EQ(sheet.cell(2).font.color, (xlsx::Color{true, 0x00AA00}));
  EXPECT_EQ(sheet.cell(2).fill.pattern, "darkGrid");
  EXPECT_EQ(sheet.cell(2).fill.fg, (xlsx::Color{true, 0x0000FF}));
  EXPECT_EQ(sheet.cell(2).fill.bg, (xlsx::Color{true, 0xFFFF00}));
  // A1 has no fill, read as "none".
  EXPECT_EQ(sheet.cell(1).fill.pattern, "none");
  // Past the last cell: the workbook's defaults.
  EXPECT_EQ(sheet.cell(9).font.name, "Calibri");
  EXPECT_EQ(sheet.cell(9).value.kind, CellKind::Empty);
}

TEST(XlsxReader, AWorkbookWithoutStylesHasTheDefaults) {
  // s="3" names a style while the package has no styles part; the read must not fail and the cell
  // takes the defaults.
  Sheet sheet = read_parts(test::minimal_parts("<row r=\"1\"><c r=\"A1\" s=\"3\"><v>1</v></c></row>"));
  EXPECT_EQ(sheet.cell(1).font.name, "Calibri");
  EXPECT_EQ(sheet.cell(1).font.size, 11);
  EXPECT_EQ(sheet.cell(1).fill.pattern, "none");
  EXPECT_EQ(sheet.cell(1).alignment.horizontal, "");
  EXPECT_FALSE(sheet.date1904);
}

TEST(XlsxReader, LooksColumnDefinitionsUpByTheirFirstColumn) {
  // Definitions: 2 to 4 with width 20, 5 with no width, 6 with width 0.
  Parts parts = test::minimal_parts("<row r=\"1\"/>");
  parts["xl/worksheets/sheet1.xml"] =
      test::worksheet_xml("",
                          "<cols><col min=\"2\" max=\"4\" width=\"20\" customWidth=\"1\"/><col min=\"5\" max=\"5\"/>"
                          "<col min=\"6\" max=\"6\" width=\"0\"/></cols>");
  Sheet sheet = read_parts(parts);
  // Lookup is by a definition's first column only: 3 lies inside 2 to 4 yet gives nullopt, and 1
  // has none. 5, with no width, gives 13; an explicit 0 stays 0.
  EXPECT_EQ(sheet.width_of_definition_at(1), std::nullopt);
  EXPECT_EQ(sheet.width_of_definition_at(2), 20);
  EXPECT_EQ(sheet.width_of_definition_at(3), std::nullopt);
  EXPECT_EQ(sheet.width_of_definition_at(5), 13);
  EXPECT_EQ(sheet.width_of_definition_at(6), 0);
}

// Three sheets, Uno, Dos and Tres, in that order with rId1 to rId3; views go into bookViews.
std::string workbook_with_views(const std::string& views) {
  return "<workbook xmlns=\"" + test::MAIN_NS + "\" xmlns:r=\"" + test::REL_NS + "\"><bookViews>" + views +
         "</bookViews><sheets><sheet name=\"Uno\" sheetId=\"1\" r:id=\"rId1\"/>"
         "<sheet name=\"Dos\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"Tres\" sheetId=\"3\" r:id=\"rId3\"/></sheets></workbook>";
}

// Each sheet's A1 holds its own name, so reading A1 tells which was taken. rId2's target is
// absolute from the package root, the others relative; third_kind lets rId3 be a chart or dialog
// sheet.
Parts three_sheets(const std::string& views, const std::string& third_kind = "worksheet") {
  Parts parts = test::minimal_parts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Uno</t></is></c></row>");
  parts["xl/worksheets/sheet2.xml"] =
      test::worksheet_xml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Dos</t></is></c></row>");
  parts["xl/worksheets/sheet3.xml"] =
      test::worksheet_xml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Tres</t></is></c></row>");
  parts["xl/workbook.xml"] = workbook_with_views(views);
  parts["xl/_rels/workbook.xml.rels"] =
      test::workbook_relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                    {"rId2", "worksheet", "/xl/worksheets/sheet2.xml"},
                                    {"rId3", third_kind, "worksheets/sheet3.xml"}});
  return parts;
}

TEST(XlsxReader, TakesTheSheetOfTheFirstViewThatNamesOne) {
  // activeTab counts from 0. With no views, or a view without activeTab, the first sheet is taken;
  // views that name no tab are passed over, so in the last case the second view's 2 wins over the
  // third's 1.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Uno"},
      {"<workbookView/>", "Uno"},
      {"<workbookView activeTab=\"1\"/>", "Dos"},
      {"<workbookView/><workbookView activeTab=\"2\"/><workbookView activeTab=\"1\"/>", "Tres"},
  };
  for (const auto& [views, expected] : cases) {
    EXPECT_EQ(read_parts(three_sheets(views)).cell(1).value.text, expected) << views;
  }
}

// Fails when nothing is thrown; an exception other than XlsxError is not caught and ends the test
// as an error.
void expect_refused(const Parts& parts, const std::string& message_part) {
  try {
    read_parts(parts);
    ADD_FAILURE() << "no failure; expected " << message_part;
  } catch (const xlsx::XlsxError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr(message_part));
  }
}

TEST(XlsxReader, RefusesAnActiveSheetThatIsNoWorksheetOrIsMissing) {
  // Tab 2 is Tres, made a chartsheet; tab 3 is past the three sheets; erasing sheet2.xml leaves
  // Dos's relationship leading nowhere; a dialogsheet is refused as no worksheet.
  Parts chart = three_sheets("<workbookView activeTab=\"2\"/>", "chartsheet");
  expect_refused(chart, "\"Tres\" is a chart sheet");
  expect_refused(three_sheets("<workbookView activeTab=\"3\"/>"), "does not exist");
  Parts missing = three_sheets("<workbookView activeTab=\"1\"/>");
  missing.erase("xl/worksheets/sheet2.xml");
  expect_refused(missing, "\"Dos\" is missing");
  Parts dialog = three_sheets("<workbookView activeTab=\"2\"/>", "dialogsheet");
  expect_refused(dialog, "not a worksheet");
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(XlsxReader, RefusesDamagedPartsWithADescription) {
  // Builds a package that reads cleanly, then replaces one part with text, or removes it when text
  // is empty.
  auto with = [](const std::string& name, const std::string& text) {
    Parts parts = test::minimal_parts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
    parts["xl/sharedStrings.xml"] = SHARED_STRINGS;
    parts["xl/_rels/workbook.xml.rels"] = test::workbook_relationships(
        {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "sharedStrings", "sharedStrings.xml"}});
    if (text.empty())
      parts.erase(name);
    else
      parts[name] = text;
    return parts;
  };
  // Among the cases: a DOCTYPE with an entity is refused outright, a follower names shared formula
  // 4 with no master, 16385 cells or column definitions pass the 16384 limit, and removed parts
  // each get their own message.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>", "malformed XML in xl/worksheets/sheet1.xml"},
      {"xl/worksheets/sheet1.xml", test::worksheet_xml("<row r=\"1\"><c r=\"1A\"/></row>"), "invalid reference \"1A\""},
      {"xl/worksheets/sheet1.xml", test::worksheet_xml("<row r=\"1\"><c r=\"A1\"><v>12abc</v></c></row>"),
       "invalid number"},
      {"xl/worksheets/sheet1.xml", test::worksheet_xml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>"),
       "shared string 7"},
      {"xl/worksheets/sheet1.xml",
       "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><worksheet>&a;</worksheet>", "document type"},
      {"xl/worksheets/sheet1.xml", test::worksheet_xml("<row r=\"1\"><c r=\"B1\"><f t=\"shared\" si=\"4\"/></c></row>"),
       "cell B1 shares a formula"},
      {"xl/worksheets/sheet1.xml", test::worksheet_xml("<row r=\"1\">" + repeated("<c r=\"A1\"/>", 16385) + "</row>"),
       "more cells in row 1 than 16384"},
      {"xl/worksheets/sheet1.xml", test::worksheet_xml("", "<cols>" + repeated("<col min=\"1\"/>", 16385) + "</cols>"),
       "more column definitions"},
      {"xl/sharedStrings.xml", "<sst><si><t>x</t>", "malformed XML in xl/sharedStrings.xml"},
      {"xl/sharedStrings.xml", "", "no part xl/sharedStrings.xml"},
      {"xl/workbook.xml", "", "no part xl/workbook.xml"},
      {"_rels/.rels", "", "names no main document"},
      {"[Content_Types].xml", "", "[Content_Types].xml is missing"},
  };
  for (const auto& [name, text, message] : cases) {
    SCOPED_TRACE(name + ": " + text);
    expect_refused(with(name, text), message);
  }
}

// Returns the error text, or "no failure", which the expected substrings never match.
std::string failure_of(const std::string& path) {
  try {
    xlsx::read_active_sheet(path);
  } catch (const xlsx::XlsxError& error) {
    return error.what();
  }
  return "no failure";
}

TEST(XlsxReader, RefusesFilesThatAreNoSoundPackage) {
  TempDir dir;
  test::write_parts(dir.file("good.xlsx"), test::minimal_parts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
  std::string good = test::read_file(dir.file("good.xlsx"));
  // The first half of a good package, 4096 filler bytes with a short tail, and a file that does
  // not exist must all give the same message.
  test::write_file(dir.file("truncated.xlsx"), good.substr(0, good.size() / 2));
  test::write_file(dir.file("random.xlsx"), std::string(4096, '\x5a') + "PK\x05\x06");
  EXPECT_THAT(failure_of(dir.file("truncated.xlsx")), testing::HasSubstr("not a readable Office Open XML workbook"));
  EXPECT_THAT(failure_of(dir.file("random.xlsx")), testing::HasSubstr("not a readable Office Open XML workbook"));
  EXPECT_THAT(failure_of(dir.file("absent.xlsx")), testing::HasSubstr("not a readable Office Open XML workbook"));
}

// Rewrites the uncompressed size that the local and central headers of one entry declare.
void patch_declared_size(const std::string& path, const std::string& entry, std::uint32_t size) {
  // The script patches the local header's uncompressed-size field, then scans central directory
  // records until the one named entry and patches its size too, so both headers declare the same
  // size.
  static const char* const script = R"PY(
import struct, sys, zipfile
path, entry, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = bytearray(open(path, 'rb').read())
info = zipfile.ZipFile(path).getinfo(entry)
struct.pack_into('<I', data, info.header_offset + 22, size)
pos = 0
while True:
    pos = data.find(b'PK\x01\x02', pos)
    name_len = struct.unpack_from('<H', data, pos + 28)[0]
    if data[pos + 46:pos + 46 + name_len].decode() == entry:
        struct.pack_into('<I', data, pos + 24, size)
        break
    pos += 4
open(path, 'wb').write(data)
)PY";
  ASSERT_EQ(test::run_python(script, {path, entry, std::to_string(size)}).status, 0);
}

TEST(XlsxReader, RefusesAPartWhoseDeclaredSizeLiesOrExceedsTheLimit) {
  TempDir dir;
  std::string rows;
  // Two hundred rows make the sheet part well over 100 bytes and under 50,000, so 100 is too small
  // and 50,000 too large; 3,000,000,000 fits the 32-bit field but is over the reader's limit.
  for (int r = 1; r <= 200; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c><v>" + std::to_string(r) + "</v></c></row>";
  const std::vector<std::pair<std::uint32_t, std::string>> cases = {
      {100, "sheet1.xml holds more data than its declared size"},
      {50'000, "sheet1.xml holds less data than its declared size"},
      {3'000'000'000u, "sheet1.xml is too large"},
  };
  for (const auto& [size, message] : cases) {
    // The package is rewritten per case, since each patch changes it in place.
    test::write_parts(dir.file("book.xlsx"), test::minimal_parts(rows));
    patch_declared_size(dir.file("book.xlsx"), "xl/worksheets/sheet1.xml", size);
    EXPECT_THAT(failure_of(dir.file("book.xlsx")), testing::HasSubstr(message)) << size;
  }
}

TEST(XlsxReader, ReadsTheSameFromBytesAsFromTheFile) {
  TempDir dir;
  test::write_parts(dir.file("book.xlsx"), test::minimal_parts("<row r=\"1\"><c r=\"C1\"><v>7.25</v></c></row>"));
  // read_active_sheet_bytes gets the file's bytes instead of its path and must give the same
  // sheet: C1's text and three cells in row one.
  Sheet from_bytes = xlsx::read_active_sheet_bytes(test::read_file(dir.file("book.xlsx")));
  EXPECT_EQ(from_bytes.cell(3).value.text, "7.25");
  EXPECT_EQ(from_bytes.row1.size(), 3u);
}

TEST(XlsxReader, ReadsTheGeneratedLayoutLikeAnIndependentReader) {
  TempDir dir;
  // The generator runs as a child; a nonzero status stops the test before anything is read.
  ASSERT_EQ(test::run_command({"/usr/bin/python3", test::shared_dir() + "/tools/gen_receipts.py", dir.file("gen"),
                               "--count", "1"})
                .status,
            0);
  std::string layout = dir.file("gen/layout.xlsx");
  Sheet sheet = xlsx::read_active_sheet(layout);
  nlohmann::json book = test::read_workbook(layout);
  // The separate reader's first row; each cell's "v" is its text.
  const auto& row1 = book["rows"][0];
  ASSERT_EQ(sheet.row1.size(), row1.size());
  for (std::size_t i = 0; i < row1.size(); ++i) {
    // Every header cell of the generated layout is a bold, centred string on a 1F4E78 fill.
    EXPECT_EQ(sheet.row1[i].value.kind, CellKind::String);
    EXPECT_EQ(sheet.row1[i].value.text, row1[i]["v"]);
    EXPECT_TRUE(sheet.row1[i].font.bold);
    EXPECT_EQ(sheet.row1[i].fill.fg, (xlsx::Color{true, 0x1F4E78}));
    EXPECT_EQ(sheet.row1[i].alignment.horizontal, "center");
  }
  // Each column definition the other reader lists must be found by its min column with the same
  // width.
  for (const auto& [letter, definition] : book["columns"].items()) {
    EXPECT_EQ(sheet.width_of_definition_at(definition["min"]), definition["width"].get<double>()) << letter;
  }
}

}  // namespace
}  // namespace torvelan
