/*
 * Runs whole generations with _generate_excel_worker over a shared set of synthetic receipts, then
 * checks two things: the reports it sends to a ReportSink and the workbook it leaves, read back
 * with test::read_workbook. A suite fixture makes 1250 receipts once, and each test picks the
 * first few in file-name order, with unreadable entries swapped in where it wants errors. Further
 * cases cover layout styles and widths, how each column turns a receipt value into text, failures
 * before, during and after saving, and output named like the layout. Two separate tests cover the
 * start-of-run refusals from check_run_can_start and the path rule of output_path_for.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/clock.hpp"
#include "engine/generation.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/folder_snapshot.hpp"
#include "tests/support/private_mounts.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/unprivileged_child.hpp"
#include "tests/support/workbooks.hpp"

namespace torvelan {
namespace {

using nlohmann::json;
using test::TempDir;

// Every report as one line, and the arguments that tests look at more closely.
struct RecordingSink : ReportSink {
  // One string per report, in arrival order, so a test compares the whole sequence with a single
  // EXPECT_EQ.
  std::vector<std::string> events;
  // The t0 argument of every progress and saving report, checked later against the time window
  // around the call.
  std::vector<double> start_times;
  std::string output_file;
  double elapsed = -1;
  double rate = -1;
  std::string message;
  // Called from inside the saving report, after every receipt has been read and before the
  // workbook is written, so a test can change the process (such as its file-size limit) at exactly
  // that point.
  std::function<void()> on_saving;

  void progress(std::size_t processed, std::size_t total, double t0) override {
    events.push_back("progress " + std::to_string(processed) + "/" + std::to_string(total));
    start_times.push_back(t0);
  }
  void saving(std::size_t total, double t0) override {
    events.push_back("saving " + std::to_string(total));
    start_times.push_back(t0);
    if (on_saving) on_saving();
  }
  void complete(const std::string& file, std::size_t total, double elapsed_s, double rate_s,
                std::size_t errors) override {
    events.push_back("complete " + std::to_string(total) + " errors=" + std::to_string(errors));
    output_file = file;
    elapsed = elapsed_s;
    rate = rate_s;
  }
  void failed(const std::string& message) override {
    events.push_back("failed");
    // Every failure must carry some text.
    EXPECT_FALSE(message.empty());
    this->message = message;
  }
};

// Synthetic receipts made once for the whole suite; each receipt's Folio is its number.
class Generation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Allocated here and deleted in TearDownTestSuite, so every test in the suite reads the same
    // generated receipts.
    receipts_ = new TempDir;
    // The generator script must exit with status 0; receipts() later looks for its files under the
    // "xml" subfolder of this directory.
    auto made = test::run_command({"/usr/bin/python3", test::shared_dir() + "/tools/gen_receipts.py", receipts_->path(),
                                   "--count", "1250"});
    ASSERT_EQ(made.status, 0);
    // Three kinds of unreadable receipt: a directory named like a receipt, a file holding an
    // unfinished tag, and "missing.xml", which is never created.
    std::filesystem::create_directory(receipts_->file("folder.xml"));
    test::write_file(receipts_->file("broken.xml"), "<cfdi:Comprobante");
  }
  static void TearDownTestSuite() { delete receipts_; }

  // Receipts 1..count in number order, with an unreadable entry in place of each number of bad.
  static std::vector<std::string> receipts(std::size_t count, const std::vector<std::size_t>& bad = {}) {
    static const std::vector<std::string> unreadable{"broken.xml", "folder.xml", "missing.xml"};
    std::vector<std::string> paths;
    std::size_t next_bad = 0;
    // Walks subfolders too and keeps only regular files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(receipts_->file("xml")))
      if (entry.is_regular_file()) paths.push_back(entry.path().string());
    // Compares file names only, so the subfolder a receipt lies in has no effect on its place in
    // the list.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
      return std::filesystem::path(a).filename() < std::filesystem::path(b).filename();
    });
    paths.resize(count);
    // Numbers in bad are 1-based, and the unreadable kinds are used in turn: bad {1, 2, 3} puts
    // broken.xml, folder.xml and missing.xml at positions 1, 2 and 3.
    for (std::size_t number : bad) paths[number - 1] = receipts_->file(unreadable[next_bad++ % unreadable.size()]);
    return paths;
  }

  static std::string layout() { return receipts_->file("layout.xlsx"); }

  // Column 1 takes the receiver's Rfc and column 2 the Folio; folios_of reads index 1, which is
  // the second column.
  static ColumnSpec folio_spec() { return {{1, "cfdi:Receptor@Rfc", false}, {2, "cfdi:Comprobante@Folio", false}}; }

  static TempDir* receipts_;
};
TempDir* Generation::receipts_ = nullptr;

// A copy of the synthetic layout in a fresh folder, so the output lands there.
std::string copy_layout(const std::string& from, const TempDir& dir, const std::string& name = "layout.xlsx") {
  std::filesystem::copy_file(from, dir.file(name));
  return dir.file(name);
}

json folios_of(const json& book) {
  json folios = json::array();
  // Starts at row 1 to skip the header row.
  for (std::size_t r = 1; r < book["rows"].size(); ++r) folios.push_back(book["rows"][r][1]["v"]);
  return folios;
}

TEST_F(Generation, ReportsProgressEveryBlockThenSavesAndCompletes) {
  struct Case {
    std::size_t count;
    std::vector<std::size_t> bad;
    std::vector<std::string> events;
  };
  // Progress comes every 500 receipts counted, readable or not: 1250 gives 500 and 1000 but no
  // 1250 report, 1000 with receipt 500 unreadable still reports 500/1000, and 499 gives no
  // progress at all. The error count equals the number of unreadable entries.
  const std::vector<Case> cases{
      {1250, {}, {"progress 500/1250", "progress 1000/1250", "saving 1250", "complete 1250 errors=0"}},
      {1000, {500}, {"progress 500/1000", "progress 1000/1000", "saving 1000", "complete 1000 errors=1"}},
      {499, {1, 499}, {"saving 499", "complete 499 errors=2"}},
      {3, {1, 2, 3}, {"saving 3", "complete 3 errors=3"}},
  };
  for (const auto& c : cases) {
    TempDir out;
    std::vector<std::string> files = receipts(c.count, c.bad);
    RecordingSink sink;
    double before = monotonic_seconds();
    _generate_excel_worker(copy_layout(layout(), out), files, folio_spec(), "salida", c.count, sink);
    double after = monotonic_seconds();
    EXPECT_EQ(sink.events, c.events) << c.count;
    EXPECT_EQ(sink.output_file, out.file("salida.xlsx"));
    for (double t0 : sink.start_times) EXPECT_TRUE(before <= t0 && t0 <= after) << "one start time on one clock";
    EXPECT_GT(sink.elapsed, 0);
    // Elapsed can be no longer than the span measured around the call.
    EXPECT_LE(sink.elapsed, after - before);
    // For example, the case of 3 receipts, all unreadable, must still report a rate of 3 /
    // elapsed, within a relative tolerance of 1e-6.
    EXPECT_NEAR(sink.rate, c.count / sink.elapsed, 1e-6 * sink.rate) << "every receipt counts, read or not";

    json expected_folios = json::array();
    for (std::size_t n = 1; n <= c.count; ++n)
      if (std::find(c.bad.begin(), c.bad.end(), n) == c.bad.end()) expected_folios.push_back(std::to_string(n));
    json book = test::read_workbook(out.file("salida.xlsx"));
    EXPECT_EQ(folios_of(book), expected_folios) << "one row per readable receipt, in list order, no gaps";
  }
}

TEST_F(Generation, HeaderRowAndWidthsComeFromTheLayout) {
  TempDir out;
  test::LayoutParts parts;
  // B–D share one definition with width 20, E has customWidth but no width, and F has width 0.
  parts.cols_xml = R"(<col min="2" max="4" width="20" customWidth="1"/><col min="5" max="5" customWidth="1"/>)"
                   R"(<col min="6" max="6" width="0" customWidth="1"/>)";
  // The header row holds a styled inline string, a plain one, a number, a boolean, a formula with
  // a cached value, and one more string.
  parts.row1_xml = R"(<c r="A1" t="inlineStr" s="1"><is><t>Folio</t></is></c>)"
                   R"(<c r="B1" t="inlineStr"><is><t>Nombre</t></is></c><c r="C1"><v>2024</v></c>)"
                   R"(<c r="D1" t="b"><v>1</v></c><c r="E1" t="str"><f>"Tot"&amp;"al"</f><v>Total</v></c>)"
                   R"(<c r="F1" t="inlineStr"><is><t>Ultima</t></is></c>)";
  parts.fonts_xml += R"(<font><b/><i/><sz val="14"/><color rgb="FFFFFFFF"/><name val="Arial"/></font>)";
  parts.fills_xml += R"(<fill><patternFill patternType="solid"><fgColor rgb="FF1F4E78"/></patternFill></fill>)";
  // This cell format refers to the added font and fill by fontId 1 and fillId 2; A1 picks it
  // through s="1".
  parts.cell_xfs_xml += R"(<xf numFmtId="0" fontId="1" fillId="2" borderId="0" xfId="0" applyAlignment="1">)"
                        R"(<alignment horizontal="center" vertical="top" wrapText="1"/></xf>)";
  test::write_layout(out.file("layout.xlsx"), parts);
  // One column more than the layout has: it still gets a (default) header cell.
  ColumnSpec spec;
  // Seven columns, where the layout has six headings; only the first column is mapped, to the
  // Folio.
  for (int c = 1; c <= 7; ++c) spec.push_back({c, c == 1 ? "cfdi:Comprobante@Folio" : "", false});
  RecordingSink sink;
  _generate_excel_worker(out.file("layout.xlsx"), receipts(2), spec, "salida", 2, sink);
  ASSERT_EQ(sink.events.back(), "complete 2 errors=0");

  json book = test::read_workbook(out.file("salida.xlsx"));
  // The output has the one sheet "Datos", whatever the layout's sheet is called.
  EXPECT_EQ(book["sheets"], json::array({"Datos"}));
  json values = json::array();
  for (const auto& cell : book["rows"][0]) values.push_back({cell["v"], cell["t"]});
  // Each heading keeps its kind: the number stays n, the boolean b, and the formula f with a
  // leading '='. The seventh column gets an empty cell of kind n.
  EXPECT_EQ(values, json::parse(R"([["Folio","s"],["Nombre","s"],[2024,"n"],[true,"b"],["=\"Tot\"&\"al\"","f"],)"
                                R"(["Ultima","s"],[null,"n"]])"));
  const json& a1 = book["header"][0];
  EXPECT_EQ(a1["font"], json::parse(R"({"name":"Arial","size":14,"bold":true,"italic":true,"strike":false,)"
                                    R"("underline":null,"vert_align":null,"color":"FFFFFFFF"})"));
  EXPECT_EQ(a1["fill"]["pattern"], "solid");
  EXPECT_EQ(a1["fill"]["fg"], "FF1F4E78");
  EXPECT_EQ(a1["alignment"]["horizontal"], "center");
  EXPECT_EQ(a1["alignment"]["vertical"], "top");
  EXPECT_TRUE(a1["alignment"]["wrap"]);
  EXPECT_EQ(book["header"][1]["font"]["name"], "Calibri") << "an unstyled heading takes the layout's defaults";

  // B starts a definition (20); C and D continue it; E's definition has no width; F's is 0.
  json expected_columns = {{"B", {{"min", 2}, {"max", 2}, {"width", 20}, {"custom", true}}},
                           {"E", {{"min", 5}, {"max", 5}, {"width", 13}, {"custom", true}}}};
  // Only B and E are listed. C and D, which share B's definition, and F, whose width is 0, do not
  // appear. E's definition, which has no width, comes out with width 13.
  EXPECT_EQ(book["columns"], expected_columns);
  // The folio lands as string text "1", not as a number.
  EXPECT_EQ(book["rows"][1][0], json({{"v", "1"}, {"t", "s"}}));
}

TEST_F(Generation, EachColumnTakesItsValueAsText) {
  TempDir out;
  // Longer than the 32767 characters that the output keeps, as checked below.
  std::string long_text(40000, 'x');
  test::write_file(out.file("r1.xml"), R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" Folio="00123" )"
                                       R"(Fecha="2024-01-05T09:20:30" Blanco="   " Formula="=1+2" Largo=")" +
                                           long_text + R"("/>)");
  test::write_file(out.file("r2.xml"),
                   R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" Folio="7" Fecha="no es fecha" )"
                   R"(Blanco=""/>)");
  // Fecha and Blanco each appear twice, once with the date flag and once without, so any
  // difference between the paired columns comes from the flag alone; column 10 repeats column 1.
  const ColumnSpec spec{{1, "cfdi:Comprobante@Folio", false},   {2, "", false},
                        {3, "cfdi:Comprobante@Fecha", true},    {4, "cfdi:Comprobante@Fecha", false},
                        {5, "cfdi:Comprobante@Blanco", true},   {6, "cfdi:Comprobante@Blanco", false},
                        {7, "cfdi:Comprobante@Formula", false}, {8, "cfdi:Comprobante@Ausente", false},
                        {9, "cfdi:Comprobante@Largo", false},   {10, "cfdi:Comprobante@Folio", false}};
  RecordingSink sink;
  _generate_excel_worker(copy_layout(layout(), out), {out.file("r1.xml"), out.file("r2.xml")}, spec, "salida", 2, sink);
  ASSERT_EQ(sink.events.back(), "complete 2 errors=0");

  json book = test::read_workbook(out.file("salida.xlsx"));
  ASSERT_EQ(book["rows"].size(), 3u);
  auto row = [&](std::size_t r) {
    json cells = json::array();
    for (const auto& cell : book["rows"][r]) cells.push_back(cell["v"].is_null() ? json() : cell["v"]);
    return cells;
  };
  json first = row(1);
  // Checks the long value cut to exactly 32767 characters, then swaps it for a short word so the
  // rest of the row compares in one go.
  EXPECT_EQ(first[8].get<std::string>(), std::string(32767, 'x'));
  first[8] = "long";
  // The flagged Fecha becomes day/month/year while the unflagged one keeps its text; a spaces-only
  // Blanco is empty when flagged but kept as is when not; "=1+2" and the leading zeros of "00123"
  // stay text.
  EXPECT_EQ(first, json::parse(R"(["00123",null,"05/01/2024","2024-01-05T09:20:30",null,"   ","=1+2",null,)"
                               R"("long","00123"])"));
  // Text that is not a date passes through a date column unchanged, and an empty or missing
  // attribute gives no value.
  EXPECT_EQ(row(2), json::parse(R"(["7",null,"no es fecha","no es fecha",null,null,null,null,null,"7"])"));
  for (std::size_t r = 1; r < 3; ++r)
    for (const auto& cell : book["rows"][r])
      if (!cell["v"].is_null()) {
        // Every non-empty data cell is a string cell.
        EXPECT_EQ(cell["t"], "s") << cell["v"];
      }
}

TEST_F(Generation, AFailureIsTheOneFinalReportAndChangesNoFile) {
  struct Case {
    const char* label;
    std::string output_name;
    std::function<void(const TempDir&)> prepare;
    // Applied only from the saving report on, so reading the layout and the receipts is not
    // limited.
    std::optional<rlim_t> file_size_limit_while_saving;
    std::vector<std::string> events;
  };
  // The first two cases fail before any receipt is read, so the only event is "failed". The last
  // two fail after reading 600 receipts, so progress 500/600 and saving 600 come first. An output
  // named "layout" makes the target the layout file itself.
  const std::vector<Case> cases{
      {"layout missing",
       "salida",
       [](const TempDir& d) { std::filesystem::remove(d.file("layout.xlsx")); },
       {},
       {"failed"}},
      {"layout not a workbook",
       "salida",
       [](const TempDir& d) { test::write_file(d.file("layout.xlsx"), "text"); },
       {},
       {"failed"}},
      {"target is a non-empty folder",
       "salida",
       [](const TempDir& d) { test::write_file(d.file("salida.xlsx/kept.txt"), "kept"); },
       {},
       {"progress 500/600", "saving 600", "failed"}},
      {"disk full while replacing the layout itself",
       "layout",
       [](const TempDir&) {},
       4096,
       {"progress 500/600", "saving 600", "failed"}},
  };
  for (const auto& c : cases) {
    TempDir out;
    copy_layout(layout(), out);
    c.prepare(out);
    auto before = test::folder_snapshot(out.path());
    std::optional<test::FileSizeLimit> limit;
    RecordingSink sink;
    sink.on_saving = [&] {
      if (c.file_size_limit_while_saving) limit.emplace(*c.file_size_limit_while_saving);
    };
    _generate_excel_worker(out.file("layout.xlsx"), receipts(600), folio_spec(), c.output_name, 600, sink);
    // Lifted before the snapshot is taken, so that comparison runs without the limit.
    limit.reset();
    EXPECT_EQ(sink.events, c.events) << c.label;
    // An unchanged snapshot means the layout is intact and nothing new was left in the folder.
    EXPECT_EQ(test::folder_snapshot(out.path()), before) << c.label;
  }
}

// Whatever the writer fails to write, the run fails with the system's reason, and an earlier
// output stays byte for byte with nothing new beside it; a full temporary folder is no failure.
TEST_F(Generation, NoCompletionOverADamagedFile) {
  struct Case {
    const char* label;
    std::string target_disk;  // a tmpfs of this size holds the output's folder
    bool full_temp_folder;    // the system's temporary folder is full
    std::optional<rlim_t> file_size_limit;
    std::string reason;  // in the failure report; empty: the run completes
  };
  const std::vector<Case> cases{
      {"full target folder", "16k", false, {}, "No space left on device"},
      {"file-size limit", "", false, 8 * 1024, "File too large"},
      {"full temporary folder", "", true, {}, ""},
  };
  for (const auto& c : cases) {
    TempDir out;
    copy_layout(layout(), out);
    const std::string earlier = "an earlier workbook\n";
    test::write_file(out.file("salida.xlsx"), earlier);
    TempDir full_temp;
    std::string outcome = test::in_private_mounts([&]() -> std::string {
      const std::string& folder = out.path();
      std::vector<std::string> files = receipts(1000);
      if (!c.target_disk.empty()) {
        std::string layout_bytes = test::read_file(out.file("layout.xlsx"));
        // The layout and the earlier output are written again after the mount, from bytes read
        // before it, so they exist on the 16k disk.
        test::mount_tmpfs(folder, c.target_disk);
        test::write_file(out.file("layout.xlsx"), layout_bytes);
        test::write_file(out.file("salida.xlsx"), earlier);
      }
      if (c.full_temp_folder) test::fill_temp_folder(full_temp.path(), "128k");
      auto before = test::folder_snapshot(folder);
      std::optional<test::FileSizeLimit> limit;
      // An 8 KiB limit, applied for the whole run.
      if (c.file_size_limit) limit.emplace(*c.file_size_limit);
      RecordingSink sink;
      _generate_excel_worker(folder + "/layout.xlsx", files, folio_spec(), "salida", files.size(), sink);
      limit.reset();
      if (c.reason.empty())
        return sink.events.back() == "complete 1000 errors=0" ? "" : "the run did not complete: " + sink.message;
      if (sink.events.back() != "failed") return "the run completed";
      // The message must be the output path, ": ", and the system's error text.
      if (sink.message != folder + "/salida.xlsx: " + c.reason) return "the failure says \"" + sink.message + "\"";
      if (test::folder_snapshot(folder) != before) return "the folder changed";
      return "";
    });
    EXPECT_EQ(outcome, "") << c.label;
    if (c.reason.empty() && outcome.empty()) {
      // 1001 rows means the header plus 1000 receipts; two folder entries means only the layout
      // and the output are left.
      EXPECT_EQ(test::read_workbook(out.file("salida.xlsx"))["rows"].size(), 1001u) << c.label;
      EXPECT_EQ(test::folder_snapshot(out.path()).size(), 2u) << c.label;
    }
  }
}

TEST_F(Generation, AnOutputNamedLikeTheLayoutReplacesIt) {
  TempDir out;
  RecordingSink sink;
  // Output name "layout" makes the output path the layout's own path.
  _generate_excel_worker(copy_layout(layout(), out), receipts(3), folio_spec(), "layout", 3, sink);
  EXPECT_EQ(sink.events.back(), "complete 3 errors=0");
  // One file left: the layout, now replaced by the output.
  EXPECT_EQ(test::folder_snapshot(out.path()).size(), 1u);
  json book = test::read_workbook(out.file("layout.xlsx"));
  EXPECT_EQ(book["sheets"], json::array({"Datos"}));
  // The header plus 3 receipt rows.
  EXPECT_EQ(book["rows"].size(), 4u);
}

// What could only fail once every receipt is read is refused before the first, with the text the
// end of the run would give or, for the sheet's rows, a Spanish one.
TEST(RunStart, RefusesWhatCouldOnlyFailAtTheEnd) {
  struct Case {
    const char* label;
    std::size_t total;
    std::function<void(const TempDir&)> prepare;
    std::string refusal;  // "{out}" stands for the output file; empty: the run may start
    bool as_user = false;
  };
  // The refusal for MAX_RECEIPTS + 1 reports 1,048,576 XML, the sheet's full row count, so
  // MAX_RECEIPTS is 1,048,575: one row per receipt with the header taking the first row.
  const std::vector<Case> cases{
      {"a full sheet", MAX_RECEIPTS, [](const TempDir&) {}, ""},
      {"one receipt past the sheet's rows", MAX_RECEIPTS + 1, [](const TempDir&) {},
       "La carpeta tiene 1,048,576 XML y una hoja de Excel admite como m\u00e1ximo 1,048,576 filas (el encabezado y "
       "1,048,575 XML). Divide los XML en varias carpetas."},
      {"far more receipts", 12345678, [](const TempDir&) {},
       "La carpeta tiene 12,345,678 XML y una hoja de Excel admite como m\u00e1ximo 1,048,576 filas (el encabezado y "
       "1,048,575 XML). Divide los XML en varias carpetas."},
      {"an output that is a folder", 3,
       [](const TempDir& d) { std::filesystem::create_directory(d.file("salida.xlsx")); }, "{out}: Is a directory"},
      {"a folder the user cannot write", 3, [](const TempDir& d) { ::chmod(d.path().c_str(), 0500); },
       "{out}: Permission denied", true},
  };
  for (const auto& c : cases) {
    TempDir out;
    c.prepare(out);
    const std::string output = output_path_for(out.file("layout.xlsx"), "salida");
    auto piece = [&]() -> std::string {
      try {
        // The refusal is an exception, and its what() text is compared.
        check_run_can_start(output, c.total);
      } catch (const std::exception& e) {
        return e.what();
      }
      return "";
    };
    std::string wanted = c.refusal;
    // Five is the length of "{out}".
    if (auto at = wanted.find("{out}"); at != std::string::npos) wanted.replace(at, 5, output);
    EXPECT_EQ(c.as_user ? test::as_unprivileged_user(out.path(), piece) : piece(), wanted) << c.label;
    ::chmod(out.path().c_str(), 0700);
  }
}

TEST(OutputPath, IsTheLayoutsFolderAndTheNameWithXlsx) {
  struct Case {
    const char* layout;
    const char* name;
    const char* expected;
  };
  // ".xlsx" is appended even to a name that already ends in it, and the folder is everything up to
  // the last '/': "//layout.xlsx" keeps a single "/", and "/datos/" is itself the folder.
  const std::vector<Case> cases{
      {"/datos/nomina/layout.xlsx", "salida", "/datos/nomina/salida.xlsx"},
      {"rel/layout.xlsx", "salida.xlsx", "rel/salida.xlsx.xlsx"},
      {"layout.xlsx", "salida", "salida.xlsx"},
      {"/layout.xlsx", "salida", "/salida.xlsx"},
      {"//layout.xlsx", "salida", "/salida.xlsx"},
      {"/datos/", "salida", "/datos/salida.xlsx"},
      {"C:\\datos\\layout.xlsx", "salida", "salida.xlsx"},  // "\" names no folder here
  };
  for (const auto& c : cases) EXPECT_EQ(output_path_for(c.layout, c.name), c.expected) << c.layout;
}

}  // namespace
}  // namespace torvelan
