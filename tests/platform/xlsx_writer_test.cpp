/*
 * Tests StreamWriter by writing a workbook through it and reading the result back in up to four
 * ways: the JSON view from test::read_workbook, raw XML parts of the package, an openpyxl script
 * and the project's own xlsx::read_active_sheet. A writer is built with a target path and a sheet
 * name, gets an optional styled header through append_styled_row, then text rows through
 * append_text_row and column widths through set_column_width, and is finished by save. The cases
 * cover kept values, types, styles and formula attributes in the header, and data rows stored as
 * plain text. They also cover the 32767-unit cell cut and the escaping of characters XML cannot
 * hold, the last-row limit, and what stays in the target folder after a save succeeds, fails or
 * never happens.
 */
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/xlsx_writer.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/folder_snapshot.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/workbooks.hpp"
#include "tests/support/xlsx_packages.hpp"

namespace torvelan {
namespace {

using nlohmann::json;
using test::TempDir;
using xlsx::Cell;
using xlsx::CellKind;
using xlsx::StreamWriter;

// Sets only the value part, leaving font, fill and alignment at their defaults; a Boolean carries
// its value in number (1 reads back true), and is_date asks for a number to come back as a date or
// time.
Cell value_cell(CellKind kind, std::string text, double number = 0, bool is_date = false) {
  Cell cell;
  cell.value.kind = kind;
  cell.value.text = std::move(text);
  cell.value.number = number;
  cell.value.is_date = is_date;
  return cell;
}

// Always writes "out.xlsx" with sheet "Datos" inside dir; the returned JSON has the keys the tests
// index, such as "sheets", "active", "rows", "header", "arrays" and "columns".
json write_and_read(const TempDir& dir, const std::function<void(StreamWriter&)>& fill) {
  StreamWriter writer(dir.file("out.xlsx"), "Datos");
  fill(writer);
  writer.save();
  return test::read_workbook(dir.file("out.xlsx"));
}

// Every leaf of expected is found with the same value in actual.
void expect_contains(const json& actual, const json& expected, const std::string& label) {
  // flatten maps each leaf to a JSON pointer, e.g. {"font":{"bold":true}} becomes "/font/bold":
  // true; a pointer missing from actual reads as null, so it fails against any non-null
  // expectation, while extra leaves in actual are ignored.
  json flat = actual.flatten();
  json wanted = expected.flatten();
  for (const auto& [pointer, value] : wanted.items())
    EXPECT_EQ(flat.value(pointer, json()), value) << label << " at " << pointer;
}

// With n = 0 the result is empty.
std::string repeat(const std::string& piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// Every row's values as a reader that undoes the _xHHHH_ escapes gets them (openpyxl hands inline
// texts back raw and undoes the escapes of shared ones); loading fails on a sheet that is not XML.
json rows_as_a_reader_sees(const std::string& path) {
  // Prints the active sheet as a JSON list of rows, unescaping string values once so inline and
  // shared texts compare alike.
  static const char* const script = R"PY(
import json, sys, openpyxl
from openpyxl.utils.escape import unescape
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[unescape(c.value) if isinstance(c.value, str) else c.value for c in row] for row in ws.iter_rows()]))
)PY";
  auto read = test::run_python(script, {path});
  // A non-zero exit, e.g. when the sheet is not well-formed XML, becomes an exception naming the
  // file instead of a parse error on empty output.
  if (read.status != 0) throw std::runtime_error("openpyxl could not read " + path);
  return json::parse(read.out);
}

TEST(StreamWriter, HeaderCellsKeepTheirValuesAndTypes) {
  TempDir dir;
  Cell bold_empty;
  bold_empty.font.bold = true;
  std::vector<Cell> header{value_cell(CellKind::String, "Nombre"),
                           value_cell(CellKind::Number, "12.5", 12.5),
                           value_cell(CellKind::Boolean, "", 1),
                           value_cell(CellKind::Error, "#N/A"),
                           value_cell(CellKind::Error, "#DIV/0!"),
                           value_cell(CellKind::Formula, "SUM(1,2)"),
                           bold_empty,
                           value_cell(CellKind::Number, "45000", 45000, true)};
  // false selects the default date system; the serial 45000 then reads back as 2023-03-15, and the
  // formula text without "=" comes back with one.
  json book = write_and_read(dir, [&](StreamWriter& w) { w.append_styled_row(header, false); });
  EXPECT_EQ(book["sheets"], json::array({"Datos"}));
  EXPECT_EQ(book["active"], "Datos");
  json expected = json::array({{{"v", "Nombre"}, {"t", "s"}},
                               {{"v", 12.5}, {"t", "n"}},
                               {{"v", true}, {"t", "b"}},
                               {{"v", "#N/A"}, {"t", "e"}},
                               {{"v", "#DIV/0!"}, {"t", "e"}},
                               {{"v", "=SUM(1,2)"}, {"t", "f"}},
                               {{"v", nullptr}, {"t", "n"}},
                               {{"v", "2023-03-15 00:00:00"}, {"t", "d"}}});
  EXPECT_EQ(book["rows"][0], expected);
  // The bold empty cell at index 6 has no value (null, type "n") yet its font still reaches the
  // header styles.
  EXPECT_TRUE(book["header"][6]["font"]["bold"]) << "an empty heading keeps its formatting";
}

TEST(StreamWriter, DatesOfA1904WorkbookKeepTheirDay) {
  TempDir dir;
  std::vector<Cell> header{value_cell(CellKind::Number, "43538", 43538, true),
                           value_cell(CellKind::Number, "0.5", 0.5, true)};
  // true marks the 1904 date system: 43538 + 1462 = 45000, the serial the previous test reads as
  // 2023-03-15, so the day survives the switch between systems; 0.5 is half a day and reads back
  // as the time 12:00:00 alone.
  json book = write_and_read(dir, [&](StreamWriter& w) { w.append_styled_row(header, true); });
  EXPECT_EQ(book["rows"][0][0]["v"], "2023-03-15 00:00:00");
  EXPECT_EQ(book["rows"][0][1]["v"], "12:00:00");
}

TEST(StreamWriter, HeaderStylesAreCopied) {
  struct Case {
    const char* label;
    std::function<void(Cell&)> style;
    json expected;
  };
  // Each case styles one header cell, and only the leaves in expected are checked, so unset
  // attributes and defaults do not matter.
  const std::vector<Case> cases{
      {"font",
       [](Cell& c) {
         // The colour is a pair of a set flag and an RGB value; it reads back with an "FF" alpha
         // in front, 0xFF0000 giving "FFFF0000".
         c.font = {"Arial", 14, true, true, true, "double", "superscript", {true, 0xFF0000}};
       },
       {{"font",
         {{"name", "Arial"},
          {"size", 14},
          {"bold", true},
          {"italic", true},
          {"strike", true},
          {"underline", "double"},
          {"vert_align", "superscript"},
          {"color", "FFFF0000"}}}}},
      {"black font",
       [](Cell& c) {
         // Black is 0x000000, so only the flag tells it apart from no colour; it must still come
         // out as "FF000000".
         c.font.color = {true, 0x000000};
       },
       {{"font", {{"color", "FF000000"}}}}},
      {"accounting underline, subscript",
       [](Cell& c) {
         c.font.underline = "singleAccounting";
         c.font.vert_align = "subscript";
       },
       {{"font", {{"underline", "singleAccounting"}, {"vert_align", "subscript"}}}}},
      {"solid fill",
       [](Cell& c) {
         // An empty background pair means no background colour is given.
         c.fill = {"solid", {true, 0x1F4E78}, {}};
       },
       {{"fill", {{"pattern", "solid"}, {"fg", "FF1F4E78"}}}}},
      {"solid fill, both colours",
       [](Cell& c) {
         c.fill = {"solid", {true, 0x112233}, {true, 0x445566}};
       },
       {{"fill", {{"pattern", "solid"}, {"fg", "FF112233"}, {"bg", "FF445566"}}}}},
      {"patterned fill",
       [](Cell& c) {
         c.fill = {"darkGrid", {true, 0x112233}, {true, 0x445566}};
       },
       {{"fill", {{"pattern", "darkGrid"}, {"fg", "FF112233"}, {"bg", "FF445566"}}}}},
      {"no pattern shows no colour",
       [](Cell& c) {
         // Only the pattern leaf is checked: "none" reads back as no pattern at all.
         c.fill = {"none", {true, 0x112233}, {}};
       },
       {{"fill", {{"pattern", nullptr}}}}},
      {"alignment",
       [](Cell& c) { c.alignment = {"right", "top", true, false, 2, 45}; },
       {{"alignment",
         {{"horizontal", "right"}, {"vertical", "top"}, {"wrap", true}, {"indent", 2}, {"rotation", 45}}}}},
      {"centred across, shrunk, turned down",
       [](Cell& c) { c.alignment = {"centerContinuous", "center", false, true, 0, 135}; },
       {{"alignment",
         {{"horizontal", "centerContinuous"}, {"vertical", "center"}, {"shrink", true}, {"rotation", 135}}}}},
      {"vertical text", [](Cell& c) { c.alignment.rotation = 255; }, {{"alignment", {{"rotation", 255}}}}},
      {"linear gradient",
       [](Cell& c) {
         // Fields in order are type, degree, left, right, top, bottom and stops, each stop a
         // position with a colour.
         c.fill.gradient = xlsx::Gradient{"linear", 90, 0, 0, 0, 0, {{0, {true, 0xFF0000}}, {1, {true, 0x0000FF}}}};
       },
       {{"fill",
         {{"gradient",
           {{"type", "linear"}, {"degree", 90}, {"stops", json::parse(R"([[0, "FFFF0000"], [1, "FF0000FF"]])")}}}}}}},
      {"path gradient",
       [](Cell& c) {
         // The stop at 0.5 has no colour set and reads back as null, while its position is kept.
         c.fill.gradient =
             xlsx::Gradient{"path", 0, 0.25, 0.75, 0.5, 0.5, {{0, {true, 0xFFFFFF}}, {0.5, {}}, {1, {true, 0x4F81BD}}}};
       },
       {{"fill",
         {{"gradient",
           {{"type", "path"},
            {"left", 0.25},
            {"right", 0.75},
            {"top", 0.5},
            {"bottom", 0.5},
            {"stops", json::parse(R"([[0, "FFFFFFFF"], [0.5, null], [1, "FF4F81BD"]])")}}}}}}},
  };
  // All cases share one header row, so book["header"][i] lines up with cases[i].
  TempDir dir;
  std::vector<Cell> header;
  for (const auto& c : cases) {
    header.push_back(value_cell(CellKind::String, c.label));
    c.style(header.back());
  }
  json book = write_and_read(dir, [&](StreamWriter& w) { w.append_styled_row(header, false); });
  for (std::size_t i = 0; i < cases.size(); ++i) expect_contains(book["header"][i], cases[i].expected, cases[i].label);
}

// The attribute pairs are expected on the cell's <f> element in the given order.
Cell formula_cell(std::string text, xlsx::FormulaAttributes attributes) {
  Cell cell = value_cell(CellKind::Formula, std::move(text));
  cell.value.formula_attributes = std::move(attributes);
  return cell;
}

// A formula keeps what makes it an array, a data table or always computed; a range stays within the
// header's cells, since the rows below hold data.
TEST(StreamWriter, FormulasKeepTheirAttributesWithinTheHeaderRow) {
  // Seven cells span A to G. B1:B9 shrinks to B1 because rows below hold data; "A1" on the cell in
  // D1 becomes D1; E1:Z3 becomes E1:G1, cut to the last header column and to row 1; the data table
  // keeps all its attributes and, with empty text, writes an empty <f></f>.
  const std::vector<Cell> header{
      formula_cell("NOW()", {{"ca", "1"}}),
      formula_cell("SUM(A2:A9*B2:B9)", {{"t", "array"}, {"ref", "B1:B9"}}),
      formula_cell("", {{"t", "dataTable"}, {"ref", "C1"}, {"dt2D", "0"}, {"dtr", "1"}, {"r1", "A5"}}),
      formula_cell("ROW()", {{"t", "array"}, {"ref", "A1"}}),  // a range that does not start at its cell
      formula_cell("H5:J5*2", {{"t", "array"}, {"aca", "1"}, {"ref", "E1:Z3"}}),
      value_cell(CellKind::Number, "1", 1),
      value_cell(CellKind::Number, "2", 2),
  };
  TempDir dir;
  json book = write_and_read(dir, [&](StreamWriter& w) {
    w.append_styled_row(header, false);
    w.append_text_row({"data", "below"});
  });
  // The raw XML is searched because attribute order and exact element text are what is checked
  // here.
  std::string sheet = test::package_part(dir.file("out.xlsx"), "xl/worksheets/sheet1.xml");
  for (const char* written : {R"(<f ca="1">NOW()</f>)", R"(<f t="array" ref="B1">SUM(A2:A9*B2:B9)</f>)",
                              R"(<f t="dataTable" ref="C1" dt2D="0" dtr="1" r1="A5"></f>)",
                              R"(<f t="array" ref="D1">ROW()</f>)", R"(<f t="array" aca="1" ref="E1:G1">H5:J5*2</f>)"})
    EXPECT_NE(sheet.find(written), std::string::npos) << written << " in " << sheet;
  // Only array formulas are listed under "arrays", keyed by their cell; the data table and the
  // ca-only formula are not.
  EXPECT_EQ(book["arrays"], json::parse(R"({"B1": {"t": "array", "ref": "B1"}, "D1": {"t": "array", "ref": "D1"},
                                            "E1": {"t": "array", "aca": "1", "ref": "E1:G1"}})"));
  // The data row still lands in row 2, column B holding "below".
  EXPECT_EQ(book["rows"][1][1]["v"], "below");
}

// A data row of "=1+2" is stored as text, so it never makes the workbook compute; only a formula
// cell in the header sets fullCalcOnLoad.
TEST(StreamWriter, TheWorkbookIsComputedOnOpeningOnlyWhenItsHeaderHoldsAFormula) {
  struct Case {
    const char* label;
    std::vector<Cell> header;
    bool computes;
  };
  const std::vector<Case> cases{
      {"values only", {value_cell(CellKind::String, "Total"), value_cell(CellKind::Error, "#DIV/0!")}, false},
      {"no header", {}, false},
      {"a formula", {value_cell(CellKind::String, "Total"), value_cell(CellKind::Formula, "1+1")}, true},
      {"an array formula", {formula_cell("ROW()", {{"t", "array"}, {"ref", "A1"}})}, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    StreamWriter writer(dir.file("out.xlsx"), "Datos");
    // The "no header" case writes the data row without any styled row before it.
    if (!c.header.empty()) writer.append_styled_row(c.header, false);
    writer.append_text_row({"=1+2"});
    writer.save();
    std::string workbook = test::package_part(dir.file("out.xlsx"), "xl/workbook.xml");
    EXPECT_EQ(workbook.find("fullCalcOnLoad=\"1\"") != std::string::npos, c.computes) << c.label << ": " << workbook;
  }
}

// Widths of 0 and -1 leave columns C and F out, 1000 is capped at 255, and 20.7109375 is kept
// exactly; each column gets its own entry with min equal to max and the custom flag.
TEST(StreamWriter, ColumnWidthsComeOutAsStored) {
  TempDir dir;
  json book = write_and_read(dir, [](StreamWriter& w) {
    for (auto [column, width] :
         std::vector<std::pair<int, double>>{{2, 20}, {3, 0}, {4, 20.7109375}, {5, 13}, {6, -1}, {7, 1000}, {8, 1}})
      w.set_column_width(column, width);
    w.append_text_row({"x"});
  });
  json expected = {{"B", {{"min", 2}, {"max", 2}, {"width", 20}, {"custom", true}}},
                   {"D", {{"min", 4}, {"max", 4}, {"width", 20.7109375}, {"custom", true}}},
                   {"E", {{"min", 5}, {"max", 5}, {"width", 13}, {"custom", true}}},
                   {"G", {{"min", 7}, {"max", 7}, {"width", 255}, {"custom", true}}},
                   {"H", {{"min", 8}, {"max", 8}, {"width", 1}, {"custom", true}}}};
  EXPECT_EQ(book["columns"], expected);
}

TEST(StreamWriter, DataCellsAreTextExactlyAsGiven) {
  const std::vector<std::string> texts{"00123", "45000", "12.50",      "2024-01-05",    "=1+2",     "#N/A",
                                       "TRUE",  "",      "  padded  ", "\nline\tbreak", "ñandú ü €"};
  TempDir dir;
  json book = write_and_read(dir, [&](StreamWriter& w) { w.append_text_row(texts); });
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Every non-empty text stays a string, so "00123", "=1+2", "#N/A" and "TRUE" are not read as
    // numbers, formulas, errors or booleans; an empty text leaves the cell without a value.
    json expected = texts[i].empty() ? json{{"v", nullptr}, {"t", "n"}} : json{{"v", texts[i]}, {"t", "s"}};
    EXPECT_EQ(book["rows"][0][i], expected) << i;
  }
}

TEST(StreamWriter, LeadingBlanksAndEscapeLookalikesAreStoredLiterally) {
  TempDir dir;
  StreamWriter writer(dir.file("out.xlsx"), "Datos");
  // " lead" and "trail " need xml:space="preserve"; "a_x0041_b" gets its underscore escaped as
  // _x005F_ so a reader does not turn it into "aAb"; byte 0x01 becomes _x0001_.
  writer.append_text_row({" lead", "trail ", "a_x0041_b", "a\x01z"});
  writer.save();
  std::string sheet = test::package_part(dir.file("out.xlsx"), "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find(R"(<t xml:space="preserve"> lead</t>)"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find(R"(<t xml:space="preserve">trail </t>)"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<t>a_x005F_x0041_b</t>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<t>a_x0001_z</t>"), std::string::npos) << sheet;
}

// The cut counts UTF-16 units, as the office suite does, and keeps whole characters: one beyond
// U+FFFF takes two units and is never split.
TEST(StreamWriter, LongTextsAreCutAtTheCellLimitInUtf16Units) {
  // The limit is 32767 units. Pairs: 16383 × 2 = 32766, and a 16384th would reach 32768. Pair
  // after 32766: 32768 > 32767, so it goes. Pair after 32765: exactly 32767, the "b" goes. After
  // 32766 units, one more unit ("a" or "€") still fits.
  const std::string smile = "😀";  // U+1F600, two units
  struct Case {
    const char* label;
    std::string text;
    std::string kept;
  };
  // The last case's three-byte character is stored escaped as seven bytes but counts as one unit,
  // giving 32767 kept.
  const std::vector<Case> cases{
      {"ASCII", repeat("a", 40000), repeat("a", 32767)},
      {"two-byte characters", repeat("é", 40000), repeat("é", 32767)},
      {"three-byte characters", repeat("€", 40000), repeat("€", 32767)},
      {"characters beyond U+FFFF", repeat(smile, 40000), repeat(smile, 16383)},
      {"a pair that would pass the limit goes", repeat("a", 32766) + smile, repeat("a", 32766)},
      {"a pair that ends at the limit stays", repeat("a", 32765) + smile + "b", repeat("a", 32765) + smile},
      {"pairs that fill the limit with one more unit", repeat(smile, 16383) + "a", repeat(smile, 16383) + "a"},
      {"at the limit exactly", repeat("a", 32767), repeat("a", 32767)},
      {"a character after the limit", repeat("a", 32766) + "€bbb", repeat("a", 32766) + "€"},
      {"escaped characters count once", repeat("\xef\xbf\xbe", 40000), repeat("\xef\xbf\xbe", 32767)},
  };
  TempDir dir;
  std::vector<std::string> texts;
  for (const auto& c : cases) texts.push_back(c.text);
  {
    StreamWriter writer(dir.file("out.xlsx"), "Datos");
    writer.append_text_row(texts);
    writer.save();
  }
  json row = rows_as_a_reader_sees(dir.file("out.xlsx")).at(0);
  ASSERT_EQ(row.size(), cases.size());
  // Comparing with == inside EXPECT_TRUE keeps a failure message to the label rather than two
  // strings tens of thousands of characters long.
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_TRUE(row[i].get<std::string>() == cases[i].kept) << cases[i].label;
}

// The cut keeps the characters a reader sees: escapes added for "_xHHHH_" look-alikes and control
// characters do not count against the limit.
TEST(StreamWriter, TheCutCountsTheCharactersAReaderGetsBack) {
  // First: 7 + 32760 = 32767, all kept though the writer adds an escape in front. Second: 100 × 7
  // + 32000 = 32700, all kept. Fourth: each control byte is stored as seven characters but counts
  // once, so 32767 are kept. Last: 32766 'c' and only the underscore of the look-alike remain.
  const std::vector<std::string> texts{
      "_x0041_" + std::string(32760, 'a'),               // exactly the limit, escape first
      repeat("_x00e9_", 100) + std::string(32000, 'b'),  // 32,700 characters
      repeat("_x0041_", 5000),                           // 35,000 characters, cut inside one
      repeat("\x01", 33000),                             // control characters only
      std::string(32766, 'c') + "_x0041_",               // the look-alike is cut through
  };
  TempDir dir;
  StreamWriter writer(dir.file("out.xlsx"), "Datos");
  writer.append_text_row(texts);
  writer.save();
  // The writer stores a look-alike such as "_x0041_" as "_x005F_x0041_"; the script's single
  // unescape gives back the original text, which is then compared byte for byte.
  json values = rows_as_a_reader_sees(dir.file("out.xlsx")).at(0);
  ASSERT_EQ(values.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::string expected = texts[i].substr(0, xlsx::MAX_CELL_UNITS);  // ASCII: a byte is a unit
    EXPECT_EQ(values[i].get<std::string>(), expected) << i;
  }
}

// XML 1.0 cannot hold control characters other than tab and line feed, nor U+FFFE and U+FFFF; the
// sheet stays well-formed and a reader gets each back, in the header and in the data rows.
TEST(StreamWriter, CharactersXmlCannotHoldAreWrittenEscaped) {
  struct Case {
    std::string text;
    std::string stored;  // as the sheet's XML holds it
  };
  // Tab and line feed are allowed and stay literal, so in "CR\r\nLF" only the carriage return is
  // escaped; the last case holds only characters XML allows, which are stored unchanged.
  const std::vector<Case> cases{
      {"Nonchar \xef\xbf\xbe here", "Nonchar _xFFFE_ here"},
      {"end \xef\xbf\xbf", "end _xFFFF_"},
      {std::string("nul \0 byte", 10), "nul _x0000_ byte"},
      {"\x0b\x0c\x1f", "_x000B__x000C__x001F_"},
      {"CR\r\nLF", "CR_x000D_\nLF"},
      {"kept \xef\xbf\xbd \x7f \xee\x80\x80 😀 \xf4\x8f\xbf\xbf",
       "kept \xef\xbf\xbd \x7f \xee\x80\x80 😀 \xf4\x8f\xbf\xbf"},
  };
  TempDir dir;
  std::vector<Cell> header;
  std::vector<std::string> texts;
  for (const auto& c : cases) {
    header.push_back(value_cell(CellKind::String, c.text));
    texts.push_back(c.text);
  }
  {
    StreamWriter writer(dir.file("out.xlsx"), "Datos");
    writer.append_styled_row(header, false);
    writer.append_text_row(texts);
    writer.save();
  }
  std::string sheet = test::package_part(dir.file("out.xlsx"), "xl/worksheets/sheet1.xml");
  json rows = rows_as_a_reader_sees(dir.file("out.xlsx"));
  xlsx::Sheet ours = xlsx::read_active_sheet(dir.file("out.xlsx"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NE(sheet.find("<t>" + cases[i].stored + "</t>"), std::string::npos) << i;
    EXPECT_TRUE(rows[0][i].get<std::string>() == cases[i].text) << "header " << i;
    EXPECT_TRUE(rows[1][i].get<std::string>() == cases[i].text) << "data " << i;
    // The project's own reader must also undo the escapes; cell takes a 1-based position, hence i
    // + 1.
    EXPECT_TRUE(ours.cell(static_cast<int>(i) + 1).value.text == cases[i].text) << "our reader " << i;
  }
}

// A target name that fits its folder's limit saves, however little room it leaves.
TEST(StreamWriter, NamesUpToTheFolderLimitSave) {
  // With ".xlsx" the names run to 248, 251 and 255 characters. The earlier file must be replaced,
  // and the snapshot must show no second entry left beside it.
  for (std::size_t length : {243u, 246u, 250u}) {
    TempDir dir;
    std::string target = dir.file(std::string(length, 'n') + ".xlsx");
    test::write_file(target, "earlier workbook");
    StreamWriter writer(target, "Datos");
    writer.append_text_row({"new"});
    ASSERT_NO_THROW(writer.save()) << length;
    EXPECT_EQ(test::read_workbook(target)["rows"][0][0]["v"], "new") << length;
    EXPECT_EQ(test::folder_snapshot(dir.path()).size(), 1u) << length;
  }
}

TEST(StreamWriter, RowsFollowInOrderWithoutGaps) {
  TempDir dir;
  json book = write_and_read(dir, [](StreamWriter& w) {
    w.append_styled_row({value_cell(CellKind::String, "H")}, false);
    w.append_text_row({"first", ""});
    w.append_text_row({"", ""});
    w.append_text_row({"", "third"});
  });
  json rows = json::array();
  for (const auto& row : book["rows"]) rows.push_back({row[0]["v"], row[1]["v"]});
  // The all-empty third row still counts, so "third" lands in row 4 and row numbers have no gaps.
  EXPECT_EQ(rows, json::parse(R"([["H", null], ["first", null], [null, null], [null, "third"]])"));
}

TEST(StreamWriter, ATextBelowTheLastRowIsRefused) {
  TempDir dir;
  StreamWriter writer(dir.file("out.xlsx"), "Datos");
  // 1048576 is the sheet's last row: this loop fills rows 1 to 1048575, and "last row" takes the
  // final one.
  for (int row = 1; row < 1048576; ++row) writer.append_text_row({""});
  writer.append_text_row({"last row"});
  try {
    writer.append_text_row({"one too many"});
    ADD_FAILURE() << "a row past the sheet's last was accepted";
  } catch (const xlsx::WriteError& e) {
    // The WriteError message must name the target file.
    EXPECT_NE(std::string(e.what()).find(dir.file("out.xlsx")), std::string::npos) << e.what();
  }
}

TEST(StreamWriter, AFailedSaveChangesNothingInTheFolder) {
  struct Case {
    const char* label;
    std::function<std::string(const TempDir&)> prepare;  // gives the target
    // When set, the limit is in force only while limit below is alive, that is during save.
    std::optional<rlim_t> file_size_limit;
  };
  const std::vector<Case> cases{
      {"missing folder", [](const TempDir& d) { return d.file("missing/out.xlsx"); }, {}},
      {"target is a non-empty folder",
       [](const TempDir& d) {
         test::write_file(d.file("out.xlsx/inside.txt"), "kept");
         return d.file("out.xlsx");
       },
       {}},
      {"disk full while writing over an earlier file",
       [](const TempDir& d) {
         test::write_file(d.file("out.xlsx"), "earlier workbook");
         return d.file("out.xlsx");
       },
       2000},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string target = c.prepare(dir);
    // Taken before the writer exists, so any file the writer creates and leaves behind shows as a
    // difference.
    auto before = test::folder_snapshot(dir.path());
    {
      StreamWriter writer(target, "Datos");
      writer.append_styled_row({value_cell(CellKind::String, "Nombre")}, false);
      for (int i = 0; i < 200; ++i) writer.append_text_row({"some text " + std::to_string(i)});
      std::optional<test::FileSizeLimit> limit;
      if (c.file_size_limit) limit.emplace(*c.file_size_limit);
      EXPECT_ANY_THROW(writer.save()) << c.label;
    }
    // Compared after the writer is destroyed, so the folder must match both after the failed save
    // and after cleanup.
    EXPECT_EQ(test::folder_snapshot(dir.path()), before) << c.label;
  }
}

TEST(StreamWriter, ASaveReplacesAnEarlierFileAndLeavesNothingBeside) {
  TempDir dir;
  test::write_file(dir.file("out.xlsx"), "earlier workbook");
  json book = write_and_read(dir, [](StreamWriter& w) { w.append_text_row({"new"}); });
  EXPECT_EQ(book["rows"][0][0]["v"], "new");
  // One entry means the earlier file was replaced and no working file remains beside it.
  EXPECT_EQ(test::folder_snapshot(dir.path()).size(), 1u);
}

TEST(StreamWriter, AnAbandonedWorkbookLeavesTheTargetUntouched) {
  TempDir dir;
  test::write_file(dir.file("out.xlsx"), "earlier workbook");
  auto before = test::folder_snapshot(dir.path());
  {
    StreamWriter writer(dir.file("out.xlsx"), "Datos");
    writer.append_text_row({"never saved"});
  }
  EXPECT_EQ(test::folder_snapshot(dir.path()), before);
}

}  // namespace
}  // namespace torvelan
