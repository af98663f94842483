// The layout's header row as the output holds it, from layout to saved workbook, read back by an
// independent reader and by our own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/generation.hpp"
#include "engine/layout.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/workbooks.hpp"
#include "tests/support/xlsx_packages.hpp"

namespace torvelan {
namespace {

using nlohmann::json;
using test::TempDir;

// Keeps only the last outcome, so the test can check the end result of the run in one comparison.
struct LastReport : ReportSink {
  std::string outcome;
  void progress(std::size_t, std::size_t, double) override {}
  void saving(std::size_t, double) override {}
  void complete(const std::string&, std::size_t, double, double, std::size_t errors) override {
    outcome = "complete errors=" + std::to_string(errors);
  }
  void failed(const std::string& message) override { outcome = "failed: " + message; }
};

TEST(HeaderCopy, EachHeadingKeepsItsKindItsFillAndEveryCharacter) {
  TempDir dir;
  test::LayoutParts parts;
  // Headings of five kinds: a plain string, an error, an array formula reaching C1:C3, a string
  // holding a _x escape, and a string of two escapes.
  parts.row1_xml = R"(<c r="A1" t="inlineStr"><is><t>Folio</t></is></c>)"
                   R"(<c r="B1" t="e"><v>#DIV/0!</v></c>)"
                   R"(<c r="C1"><f t="array" ref="C1:C3">SUM(F2:F3*G2:G3)</f><v>0</v></c>)"
                   R"(<c r="D1" t="inlineStr" s="1"><is><t>Nonchar _xFFFE_ here</t></is></c>)"
                   R"(<c r="E1" t="inlineStr"><is><t>_xD83D__xDE00_</t></is></c>)";
  // A gradient fill whose second stop uses a theme colour; the format added next uses it through
  // fillId 2, and D1 picks that format with s="1".
  parts.fills_xml += R"(<fill><gradientFill degree="90"><stop position="0"><color rgb="FF1F4E78"/></stop>)"
                     R"(<stop position="1"><color theme="0"/></stop></gradientFill></fill>)";
  parts.cell_xfs_xml += R"(<xf numFmtId="0" fontId="0" fillId="2" borderId="0" xfId="0"/>)";
  test::write_layout(dir.file("layout.xlsx"), parts);
  // The string E1 holds as two escapes is expected back as the single character written here.
  const std::vector<std::string> headings{"Folio", "#DIV/0!", "=SUM(F2:F3*G2:G3)", "Nonchar \xef\xbf\xbe here", "😀"};
  ASSERT_EQ(read_layout_headings(dir.file("layout.xlsx")), headings);

  test::write_file(dir.file("r1.xml"), R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" Folio="1"/>)");
  ColumnSpec spec;
  for (int c = 1; c <= 5; ++c) spec.push_back({c, c == 1 ? "cfdi:Comprobante@Folio" : "", false});
  LastReport report;
  // Only one receipt and five columns, with only the first mapped.
  _generate_excel_worker(dir.file("layout.xlsx"), {dir.file("r1.xml")}, spec, "salida", 1, report);
  ASSERT_EQ(report.outcome, "complete errors=0");

  // openpyxl refuses a sheet that is not well-formed XML; it hands inline texts back as stored.
  json book = test::read_workbook(dir.file("salida.xlsx"));
  json values = json::array();
  for (const auto& cell : book["rows"][0]) values.push_back({cell["v"], cell["t"]});
  // The error heading keeps kind "e" and the array formula keeps its '=' text as kind "f".
  EXPECT_EQ(values, json::parse(R"j([["Folio", "s"], ["#DIV/0!", "e"], ["=SUM(F2:F3*G2:G3)", "f"],)j"
                                R"j(["Nonchar _xFFFE_ here", "s"], ["😀", "s"]])j"));
  // In the output the array formula reaches only C1, so the data rows below it stay plain cells.
  EXPECT_EQ(book["arrays"], json::parse(R"({"C1": {"t": "array", "ref": "C1"}})")) << "the data rows stay data";
  // The theme-coloured stop comes back as FFFFFFFF.
  EXPECT_EQ(book["header"][3]["fill"],
            json::parse(R"({"gradient": {"type": "linear", "degree": 90, "left": 0, "right": 0, "top": 0,
                            "bottom": 0, "stops": [[0, "FF1F4E78"], [1, "FFFFFFFF"]]}})"));
  EXPECT_EQ(book["rows"][1][0]["v"], "1");
  // The saved workbook asks for a full recalculation when opened.
  EXPECT_NE(test::package_part(dir.file("salida.xlsx"), "xl/workbook.xml").find("fullCalcOnLoad=\"1\""),
            std::string::npos);
  // The output, taken as a layout, gives the same headings.
  EXPECT_EQ(read_layout_headings(dir.file("salida.xlsx")), headings);
}

}  // namespace
}  // namespace torvelan
