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

namespace torvelan {
namespace {

using nlohmann::json;
using test::TempDir;
using xlsx::Cell;
using xlsx::CellKind;
using xlsx::StreamWriter;

Cell value_cell(CellKind kind, std::string text, double number = 0, bool is_date = false) {
  Cell cell;
  cell.value.kind = kind;
  cell.value.text = std::move(text);
  cell.value.number = number;
  cell.value.is_date = is_date;
  return cell;
}

json write_and_read(const TempDir& dir, const std::function<void(StreamWriter&)>& fill) {
  StreamWriter writer(dir.file("out.xlsx"), "Datos");
  fill(writer);
  writer.save();
  return test::read_workbook(dir.file("out.xlsx"));
}

// Every leaf of expected is found with the same value in actual.
void expect_contains(const json& actual, const json& expected, const std::string& label) {
  json flat = actual.flatten();
  json wanted = expected.flatten();
  for (const auto& [pointer, value] : wanted.items())
    EXPECT_EQ(flat.value(pointer, json()), value) << label << " at " << pointer;
}

TEST(StreamWriter, HeaderCellsKeepTheirValuesAndTypes) {
  TempDir dir;
  Cell bold_empty;
  bold_empty.font.bold = true;
  std::vector<Cell> header{value_cell(CellKind::String, "Nombre"),
                           value_cell(CellKind::Number, "12.5", 12.5),
                           value_cell(CellKind::Boolean, "", 1),
                           value_cell(CellKind::Error, "#N/A"),
                           value_cell(CellKind::Formula, "SUM(1,2)"),
                           bold_empty,
                           value_cell(CellKind::Number, "45000", 45000, true)};
  json book = write_and_read(dir, [&](StreamWriter& w) { w.append_styled_row(header, false); });
  EXPECT_EQ(book["sheets"], json::array({"Datos"}));
  EXPECT_EQ(book["active"], "Datos");
  json expected = json::array({{{"v", "Nombre"}, {"t", "s"}},
                               {{"v", 12.5}, {"t", "n"}},
                               {{"v", true}, {"t", "b"}},
                               {{"v", "=#N/A"}, {"t", "f"}},
                               {{"v", "=SUM(1,2)"}, {"t", "f"}},
                               {{"v", nullptr}, {"t", "n"}},
                               {{"v", "2023-03-15 00:00:00"}, {"t", "d"}}});
  EXPECT_EQ(book["rows"][0], expected);
  EXPECT_TRUE(book["header"][5]["font"]["bold"]) << "an empty heading keeps its formatting";
}

TEST(StreamWriter, DatesOfA1904WorkbookKeepTheirDay) {
  TempDir dir;
  std::vector<Cell> header{value_cell(CellKind::Number, "43538", 43538, true),
                           value_cell(CellKind::Number, "0.5", 0.5, true)};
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
  const std::vector<Case> cases{
      {"font",
       [](Cell& c) {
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
  };
  TempDir dir;
  std::vector<Cell> header;
  for (const auto& c : cases) {
    header.push_back(value_cell(CellKind::String, c.label));
    c.style(header.back());
  }
  json book = write_and_read(dir, [&](StreamWriter& w) { w.append_styled_row(header, false); });
  for (std::size_t i = 0; i < cases.size(); ++i) expect_contains(book["header"][i], cases[i].expected, cases[i].label);
}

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
    json expected = texts[i].empty() ? json{{"v", nullptr}, {"t", "n"}} : json{{"v", texts[i]}, {"t", "s"}};
    EXPECT_EQ(book["rows"][0][i], expected) << i;
  }
}

TEST(StreamWriter, LeadingBlanksAndEscapeLookalikesAreStoredLiterally) {
  TempDir dir;
  StreamWriter writer(dir.file("out.xlsx"), "Datos");
  writer.append_text_row({" lead", "trail ", "a_x0041_b", "a\x01z"});
  writer.save();
  static const char* const script = R"PY(
import sys, zipfile
print(zipfile.ZipFile(sys.argv[1]).read("xl/worksheets/sheet1.xml").decode())
)PY";
  std::string sheet = test::run_python(script, {dir.file("out.xlsx")}).out;
  EXPECT_NE(sheet.find(R"(<t xml:space="preserve"> lead</t>)"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find(R"(<t xml:space="preserve">trail </t>)"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<t>a_x005F_x0041_b</t>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<t>a_x0001_z</t>"), std::string::npos) << sheet;
}

std::size_t code_points(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char byte : text) n += (byte & 0xC0) != 0x80;
  return n;
}

TEST(StreamWriter, LongTextsAreCutAtTheCellLimitOnWholeCharacters) {
  auto repeat = [](const std::string& piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
  };
  const std::vector<std::string> texts{repeat("a", 40000), repeat("é", 40000), repeat("😀", 40000),
                                       repeat("a", 32766) + "€bbb", repeat("a", 32767)};
  TempDir dir;
  json book = write_and_read(dir, [&](StreamWriter& w) { w.append_text_row(texts); });
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::string value = book["rows"][0][i]["v"];
    EXPECT_EQ(code_points(value), xlsx::MAX_CELL_CHARS) << i;
    EXPECT_TRUE(texts[i].starts_with(value)) << i;
  }
}

// The cut keeps the characters a reader sees: escapes added for "_xHHHH_" look-alikes and control
// characters do not count against the limit.
TEST(StreamWriter, TheCutCountsTheCharactersAReaderGetsBack) {
  auto repeat = [](const std::string& piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
  };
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
  // openpyxl hands inline texts back raw; a reader undoes the escapes as openpyxl does for shared ones.
  static const char* const script = R"PY(
import json, sys, openpyxl
from openpyxl.utils.escape import unescape
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([unescape(c.value) for c in next(ws.iter_rows())]))
)PY";
  auto read = test::run_python(script, {dir.file("out.xlsx")});
  ASSERT_EQ(read.status, 0) << "openpyxl could not read the workbook";
  json values = json::parse(read.out);
  ASSERT_EQ(values.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::string expected = texts[i].substr(0, xlsx::MAX_CELL_CHARS);  // ASCII: a byte is a character
    EXPECT_EQ(values[i].get<std::string>(), expected) << i;
  }
}

// A target name that fits its folder's limit saves, however little room it leaves.
TEST(StreamWriter, NamesUpToTheFolderLimitSave) {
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
  EXPECT_EQ(rows, json::parse(R"([["H", null], ["first", null], [null, null], [null, "third"]])"));
}

TEST(StreamWriter, ATextBelowTheLastRowIsRefused) {
  TempDir dir;
  StreamWriter writer(dir.file("out.xlsx"), "Datos");
  for (int row = 1; row < 1048576; ++row) writer.append_text_row({""});
  writer.append_text_row({"last row"});
  try {
    writer.append_text_row({"one too many"});
    ADD_FAILURE() << "a row past the sheet's last was accepted";
  } catch (const xlsx::WriteError& e) {
    EXPECT_NE(std::string(e.what()).find(dir.file("out.xlsx")), std::string::npos) << e.what();
  }
}

TEST(StreamWriter, AFailedSaveChangesNothingInTheFolder) {
  struct Case {
    const char* label;
    std::function<std::string(const TempDir&)> prepare;  // gives the target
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
    auto before = test::folder_snapshot(dir.path());
    {
      StreamWriter writer(target, "Datos");
      writer.append_styled_row({value_cell(CellKind::String, "Nombre")}, false);
      for (int i = 0; i < 200; ++i) writer.append_text_row({"some text " + std::to_string(i)});
      std::optional<test::FileSizeLimit> limit;
      if (c.file_size_limit) limit.emplace(*c.file_size_limit);
      EXPECT_ANY_THROW(writer.save()) << c.label;
    }
    EXPECT_EQ(test::folder_snapshot(dir.path()), before) << c.label;
  }
}

TEST(StreamWriter, ASaveReplacesAnEarlierFileAndLeavesNothingBeside) {
  TempDir dir;
  test::write_file(dir.file("out.xlsx"), "earlier workbook");
  json book = write_and_read(dir, [](StreamWriter& w) { w.append_text_row({"new"}); });
  EXPECT_EQ(book["rows"][0][0]["v"], "new");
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
