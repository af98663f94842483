// Files dropped on the drop area by a real drag source, through the X server as a file manager
// drops them: the one workbook lands verbatim, everything else gets the refusal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/command_window.hpp"
#include "tests/ui/real_boxes.hpp"
#include "tests/ui/window_fixture.hpp"
#include "tests/ui/xdnd_source.hpp"
#include "tk/tk_dialogs.hpp"

// Last: its macros (Bool, None, Status) would rename names in the headers above.
#include <X11/Xlib.h>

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
    ASSERT_NE(x_display, nullptr) << "no connection to " << display.name();
    ASSERT_TRUE(load_drag_and_drop(tk)) << "the drag-and-drop extension did not load";
    _configure_styles(tk);
    app = std::make_unique<RerOdovurIvIvovuApp>(tk, dialogs, poster, AppSetup{true, program.path()});
    watch();
  }
  void TearDown() override {
    poster.close();
    if (x_display != nullptr) XCloseDisplay(x_display);
  }

  // True once the drag source has ended and the X server has let its window go: the XdndSelection
  // it held for the drop has no owner any more.
  bool source_gone() {
    if (source != nullptr && source->running()) return false;
    return XGetSelectionOwner(x_display, XInternAtom(x_display, "XdndSelection", False)) == None;
  }

  void watch() {
    poster.post(10, [this] { watch(); });
    if (!box_is_up(tk)) return;
    if (Clock::now() > give_up) {
      close_box(tk);
    } else if (box_waits(tk) && source_gone()) {
      seen.push_back(box_seen(tk));
      click_box_button(tk, "Aceptar");
    }
  }

  // Drops paths on the drop area with a source that waits 1 s for the answer, then handles the
  // window's events until the source has ended and no box has been up for a while.
  DragOutcome drop(const std::vector<std::string>& paths) {
    DragSource dragging(tk, app->drop_area, paths, {.wait_ms = 1000});
    return follow(dragging);
  }
  // The same with the shared drag tool, which waits 5 s for each answer.
  DragOutcome drop_with_shared_tool(const std::string& path) {
    const DropPoint at = middle_of(tk, app->drop_area);
    DragSource dragging({TORVELAN_XDND_DROP, std::to_string(at.x), std::to_string(at.y), uri_list({path})});
    return follow(dragging);
  }
  DragOutcome follow(DragSource& dragging) {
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
  Display* const x_display = XOpenDisplay(nullptr);  // the test's own look at the X server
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

// Child process: the drag tool testers use, left to end and its window to go before the refusal's
// "Aceptar" is pressed. What was entered stays, and the next drop still lands.
class SharedDragToolChild : public DropWithRealBoxes {
 protected:
  // The three inputs, then each heading's mapping text.
  std::vector<std::string> entered() const {
    std::vector<std::string> all{app->layout_path_var.get(), app->xml_folder_var.get(), app->output_name_var.get()};
    for (const auto& [heading, text] : app->mapping_vars) all.push_back(heading + ": " + text.get());
    return all;
  }
};

TEST_F(SharedDragToolChild, DISABLED_ARefusedDropIsPressedAwayAfterTheToolHasGone) {
  TempDir dir;
  write_layout(dir.file("layout.xlsx"), LayoutParts{"", heading_cells({"Nombre", "RFC"})});
  std::filesystem::create_directories(dir.file("xml"));
  write_file(dir.file("xml/1.xml"), receipt());
  app->layout_path_var.set(dir.file("layout.xlsx"));
  app->xml_folder_var.set(dir.file("xml"));
  app->output_name_var.set("nomina enero");
  app->load_columns_and_fields();
  ASSERT_EQ(app->mapping_vars.size(), 2U) << app->status_var.get();
  for (const std::string& choice : app->field_values_with_index())
    if (choice.ends_with("cfdi:Receptor@Nombre")) app->mapping_vars.at("Nombre").set(choice);
  const std::vector<std::string> before = entered();
  ASSERT_NE(before.at(3), "Nombre: ");

  write_file(dir.file("notas.txt"), "x");
  const DragOutcome refused = drop_with_shared_tool(dir.file("notas.txt"));
  // The tool reads bit 0 of XdndFinished for a taken drop, where tkdnd sets bit 1: it reports every
  // drop as refused, which is right here.
  EXPECT_EQ(refused.status, 0) << "the tool got no XdndFinished:\n" << refused.out;
  EXPECT_NE(refused.out.find("position accepted\nfinished, drop refused\n"), std::string::npos) << refused.out;
  EXPECT_EQ(seen, (std::vector<BoxSeen>{{"Archivo no valido", "Solo se acepta un archivo .xlsx", {"Aceptar"}}}));
  EXPECT_EQ(tk.call({"winfo", "exists", app->drop_area}), "1");
  EXPECT_EQ(entered(), before);

  seen.clear();
  write_file(dir.file("otro layout.xlsx"), "x");
  const DragOutcome taken = drop_with_shared_tool(dir.file("otro layout.xlsx"));
  EXPECT_EQ(taken.status, 0) << taken.out;
  EXPECT_TRUE(seen.empty());
  std::vector<std::string> after = before;
  after.front() = dir.file("otro layout.xlsx");
  EXPECT_EQ(entered(), after);
  EXPECT_EQ(app->status_var.get(), "Layout cargado desde drag and drop");
}

TEST(SharedDragTool, ARefusedDropWhoseToolHasGoneLeavesTheProgramAsItWas) {
  ASSERT_STRNE(TORVELAN_XDND_DROP, "") << "no shared drag tool to build at " TORVELAN_SHARED_DIR "/tools/xdnd-drop.c";
  ASSERT_EQ(access(TORVELAN_XDND_DROP, X_OK), 0) << "the shared drag tool was not built: " TORVELAN_XDND_DROP;
  const CommandResult child = run_command({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                           "--gtest_filter=SharedDragToolChild.DISABLED_*"});
  EXPECT_EQ(child.status, 0) << child.out;
  EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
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
