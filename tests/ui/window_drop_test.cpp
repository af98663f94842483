// Files dropped on the drop area by a real drag source, through the X server as a file manager
// drops them: the one workbook lands verbatim, everything else gets the refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/ui/window_fixture.hpp"
#include "tests/ui/xdnd_source.hpp"

namespace torvelan::test {
namespace {

TEST(RealDrop, OneWorkbookLandsVerbatimAndTheRestIsRefused) {
  const PrivateDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no X server of its own (/usr/bin/Xvfb, package xvfb)";
  Window window(true);
  RerOdovurIvIvovuApp& app = *window.app;
  TempDir dir;
  const std::string folder = dir.file("mis layouts ñ");
  std::filesystem::create_directories(folder);
  const auto file = [&](const std::string& name) {
    write_file(folder + "/" + name, "x");
    return folder + "/" + name;
  };
  const struct {
    const char* what;
    std::vector<std::string> dropped;
    bool lands;
  } cases[] = {
      {"a plain workbook", {file("Libro.XLSX")}, true},
      {"blanks and accents", {file("nómina de enero.xlsx")}, true},
      {"characters Tcl quotes", {file("[x] {y} $z \\w.xlsx")}, true},
      {"an unbalanced brace", {file("llave{sola.xlsx")}, true},
      {"a trailing backslash", {file("barra\\.xlsx")}, true},
      {"not a workbook", {file("notas.txt")}, false},
      {"two workbooks", {file("a.xlsx"), file("b.xlsx")}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.layout_path_var.set("previous");
    app.status_var.set("Listo");
    window.dialogs.shown.clear();
    const DragOutcome outcome = drop_files(window.tk, app.drop_area, c.dropped);
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_NE(outcome.out.find("position accepted"), std::string::npos) << outcome.out;
    if (c.lands) {
      EXPECT_EQ(app.layout_path_var.get(), c.dropped.front());
      EXPECT_EQ(app.status_var.get(), "Layout cargado desde drag and drop");
      EXPECT_TRUE(window.dialogs.shown.empty());
    } else {
      EXPECT_EQ(app.layout_path_var.get(), "previous");
      EXPECT_EQ(app.status_var.get(), "Listo");
      EXPECT_EQ(window.dialogs.shown,
                (std::vector<ShownDialog>{{"warning", "Archivo no valido", "Solo se acepta un archivo .xlsx", ""}}));
    }
  }
}

TEST(RealDrop, ADropBesideTheDropAreaIsRefusedByTheWindow) {
  const PrivateDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no X server of its own (/usr/bin/Xvfb, package xvfb)";
  Window window(true);
  window.app->layout_path_var.set("previous");
  TempDir dir;
  write_file(dir.file("a.xlsx"), "x");
  const DragOutcome outcome = drop_files(window.tk, ".content.top_row.input_card.output_name", {dir.file("a.xlsx")});
  EXPECT_NE(outcome.out.find("position refused"), std::string::npos) << outcome.out;
  EXPECT_EQ(window.app->layout_path_var.get(), "previous");
  EXPECT_TRUE(window.dialogs.shown.empty());
}

}  // namespace
}  // namespace torvelan::test
