// The status line and the mapping canvas's wheel handling.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/window_fixture.hpp"

namespace torvelan::test {
namespace {

// Text full of Tcl's special characters must reach status_var verbatim, and set_status must return
// without running the queued poster callback or the "after 0" timer, so the status shows before
// any pending event is processed.
TEST(StatusLine, ShowsTheTextAtOnceWithoutRunningAnyEvent) {
  Window window;
  bool posted_ran = false;
  window.poster.post(0, [&] { posted_ran = true; });
  window.call({"after", "0", tk::Obj::list({"set", "::timer_ran", "yes"})});
  window.app->set_status("Leyendo columnas del layout... [1] {a} $b");
  EXPECT_EQ(window.app->status_var.get(), "Leyendo columnas del layout... [1] {a} $b");
  EXPECT_FALSE(posted_ran);
  // "info exists" gives 0 because the timer script that would create ::timer_ran never ran.
  EXPECT_EQ(window.call({"info", "exists", "::timer_ran"}), "0");
}

TEST(MappingCanvas, WheelTurnsScrollWholeUnitsTowardsTheirSign) {
  Window window;
  std::vector<std::string>& canvas_calls = window.record_calls_of(window.app->_map_canvas);
  const struct {
    int delta;
    int units;
  } turns[] = {{120, -1}, {-120, 1}, {240, -2}, {360, -3}, {180, -1}, {-180, 1}, {60, 0}, {-119, 0}, {119, 0}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.delta);
    canvas_calls.clear();
    window.app->_on_mousewheel(turn.delta);
    EXPECT_EQ(canvas_calls, std::vector<std::string>{"yview scroll " + std::to_string(turn.units) + " units"});
  }
}

TEST(MappingCanvas, TheWheelIsBoundApplicationWideOnlyWhileThePointerIsOnTheCanvas) {
  Window window;
  const std::string& canvas = window.app->_map_canvas;
  std::vector<std::string>& canvas_calls = window.record_calls_of(canvas);
  // Mimics Tk's event handling without a real event: it reads the bound script, replaces %D with
  // the delta via "string map" and runs the result at global level.
  const auto run_binding = [&](const std::string& tag, const char* sequence, const char* delta) {
    const std::string script = window.call({"bind", tag, sequence});
    window.call({"uplevel", "#0", window.tk.call_obj({"string", "map", tk::Obj::list({"%D", delta}), script})});
  };
  const char* wheel_events[] = {"<MouseWheel>", "<Button-4>", "<Button-5>"};
  window.call({"bind", "all", "<MouseWheel>", "set ::someone_else 1"});

  run_binding(canvas, "<Enter>", "");
  for (const char* event : wheel_events) EXPECT_NE(window.call({"bind", "all", event}), "") << event;
  canvas_calls.clear();
  // -240 scrolls 2 units down; Button-4 scrolls up 1 and Button-5 down 1.
  run_binding("all", "<MouseWheel>", "-240");
  run_binding("all", "<Button-4>", "");
  run_binding("all", "<Button-5>", "");
  EXPECT_EQ(canvas_calls,
            (std::vector<std::string>{"yview scroll 2 units", "yview scroll -1 units", "yview scroll 1 units"}));

  run_binding(canvas, "<Leave>", "");
  for (const char* event : wheel_events) EXPECT_EQ(window.call({"bind", "all", event}), "") << event;
}

TEST(MappingCanvas, TheScrollRegionFollowsTheMapFrame) {
  Window window;
  RerOdovurIvIvovuApp& app = *window.app;
  // 40 rows and then 3 rows, so the scroll region is checked both growing to 1200 px and shrinking
  // to 90 px.
  for (const int rows : {40, 3}) {
    SCOPED_TRACE(rows);
    // On the second pass the placeholder is already gone; Tk's destroy ignores a missing window.
    window.call({"destroy", app._map_placeholder});
    for (const std::string& child : window.tk.call_list({"winfo", "children", app.map_frame}))
      window.call({"destroy", child});
    for (int i = 0; i < rows; ++i) {
      const std::string row = app.map_frame + ".row" + std::to_string(i);
      window.call({"ttk::frame", row, "-style", "MapRow.TFrame", "-height", 30, "-width", 500});
      window.call({"pack", row});
    }
    // Lets geometry management and Configure handlers run before the sizes are read.
    window.call({"update"});
    EXPECT_EQ(window.call({app._map_canvas, "cget", "-scrollregion"}),
              "0 0 " + window.call({"winfo", "width", app.map_frame}) + " " +
                  window.call({"winfo", "height", app.map_frame}));
    EXPECT_EQ(window.call({"winfo", "height", app.map_frame}), std::to_string(rows * 30));
  }
}

}  // namespace
}  // namespace torvelan::test
