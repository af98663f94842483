// Files dropped on the drop area by a real drag source, through the X server as a file manager
// drops them: the one workbook lands verbatim, everything else gets the refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/real_boxes.hpp"
#include "tests/ui/window_fixture.hpp"
#include "tests/ui/xdnd_source.hpp"
#include "tk/tk_dialogs.hpp"

namespace torvelan::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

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

// The real window as start-up makes it, with drag and drop and Tk's own boxes, on a display of its
// own (the pointer clicks the boxes). A box is read and its "Aceptar" clicked only once the drag
// source has gone, as when the user leaves it up longer than the source waits.
class DropWithRealBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display.name().empty()) << "no X server of its own (/usr/bin/Xvfb, package xvfb)";
    ASSERT_TRUE(load_drag_and_drop(tk)) << "the drag-and-drop extension did not load";
    _configure_styles(tk);
    app = std::make_unique<RerOdovurIvIvovuApp>(tk, dialogs, poster, AppSetup{true, program.path()});
    watch();
  }
  void TearDown() override { poster.close(); }

  void watch() {
    poster.post(10, [this] { watch(); });
    if (!box_is_up(tk)) return;
    if (Clock::now() > give_up) {
      close_box(tk);
    } else if (box_waits(tk) && (source == nullptr || !source->running())) {
      seen.push_back(box_seen(tk));
      click_box_button(tk, "Aceptar");
    }
  }

  // Drops paths on the drop area with a source that waits 1 s for the answer, then handles the
  // window's events until the source has ended and no box has been up for a while.
  DragOutcome drop(const std::vector<std::string>& paths) {
    DragSource dragging(tk, app->drop_area, paths, {.wait_ms = 1000});
    source = &dragging;
    for (auto quiet_since = Clock::now(); Clock::now() < give_up && Clock::now() - quiet_since < 300ms;) {
      tk.call({"update"});  // a box that opens in here returns once it has been pressed
      if (dragging.running() || box_is_up(tk)) quiet_since = Clock::now();
      std::this_thread::sleep_for(2ms);
    }
    source = nullptr;
    return dragging.finish(tk);
  }

  const PrivateDisplay display;
  TempDir program;
  tk::Interp tk;
  tk::TkPoster poster;
  tk::TkDialogs dialogs{tk};
  std::unique_ptr<RerOdovurIvIvovuApp> app;
  DragSource* source = nullptr;
  std::vector<BoxSeen> seen;
  const Clock::time_point give_up = Clock::now() + 60s;
};

TEST_F(DropWithRealBoxes, EveryDropIsAnsweredAtOnceAndItsBoxOutlivesTheSource) {
  TempDir dir;
  const BoxSeen refusal{"Archivo no valido", "Solo se acepta un archivo .xlsx", {"Aceptar"}};
  const struct {
    const char* name;
    // What the source is told. tkdnd marks a drop it took with bit 1 of the flags, where XDND has
    // bit 0; the action is what the window decides.
    const char* finished;
    std::vector<BoxSeen> boxes;
  } cases[] = {
      {"Libro.xlsx", "finished flags 0x2 action XdndActionCopy", {}},
      {"notas.txt", "finished flags 0x0 action None", {refusal}},
      {"plantilla.json", "finished flags 0x0 action None", {refusal}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    write_file(path, "x");
    app->layout_path_var.set("previous");
    seen.clear();
    const DragOutcome outcome = drop({path});
    EXPECT_EQ(outcome.finished(), c.finished) << outcome.out;
    EXPECT_EQ(seen, c.boxes);
    EXPECT_EQ(tk.call({"winfo", "exists", app->drop_area}), "1");
    EXPECT_EQ(app->layout_path_var.get(), c.boxes.empty() ? path : "previous");
  }
}

// Child process, on the parent's display: a drag source that vanishes in the middle of a drop, so
// that every answer of the window goes to a window that is gone.
TEST(VanishingSourceChild, DISABLED_TheWindowAnswersASourceThatIsGone) {
  Window window(true);
  TempDir dir;
  write_file(dir.file("a.xlsx"), "x");
  write_file(dir.file("b.xlsx"), "x");
  DragSource vanishing(window.tk, window.app->drop_area, {dir.file("a.xlsx")}, {.vanish = true});
  EXPECT_EQ(vanishing.finish_unanswered().status, 6);
  for (int i = 0; i < 100; ++i) {
    window.tk.call({"update"});
    std::this_thread::sleep_for(2ms);
  }
  // The window goes on, and takes the next drop.
  const DragOutcome next = drop_files(window.tk, window.app->drop_area, {dir.file("b.xlsx")});
  EXPECT_EQ(window.app->layout_path_var.get(), dir.file("b.xlsx")) << next.out;
}

TEST(VanishingSource, AnXErrorAboutTheGoneSourceDoesNotEndTheProgram) {
  const PrivateDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no X server of its own (/usr/bin/Xvfb, package xvfb)";
  const CommandResult child = run_command({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                           "--gtest_filter=VanishingSourceChild.DISABLED_*"});
  EXPECT_EQ(child.status, 0) << child.out;
  EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

}  // namespace
}  // namespace torvelan::test
