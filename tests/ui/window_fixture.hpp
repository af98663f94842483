// A real main window on the test's display, with scripted dialogs and a program folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/scripted_dialogs.hpp"
#include "tests/support/test_paths.hpp"
#include "tk/tk_poster.hpp"
#include "ui/app.hpp"
#include "ui/drag_and_drop.hpp"
#include "ui/styles.hpp"

namespace torvelan::test {

class Window {
 public:
  // with_dnd: load the drag-and-drop extension first, as start-up does when it is present.
  // before_app: runs on the fresh interpreter before the controller is built.
  explicit Window(bool with_dnd = false, const std::function<void(Window&)>& before_app = {}) {
    const bool dnd = with_dnd && load_drag_and_drop(tk);
    EXPECT_EQ(dnd, with_dnd) << "the drag-and-drop extension did not load";
    if (before_app) before_app(*this);
    _configure_styles(tk);
    app = std::make_unique<RerOdovurIvIvovuApp>(tk, dialogs, poster, AppSetup{dnd, program.path()});
  }

  std::string call(const tk::Words& words) { return tk.call(words); }

  // Replaces the Tcl command name with a recorder of its words that still runs the original.
  std::vector<std::string>& record_calls_of(const std::string& name) {
    const std::string original = "::recorded_" + std::to_string(recorded.size());
    tk.call({"rename", name, original});
    auto& calls = recorded.emplace_back();
    tk.define(name, [this, original, &calls](const tk::Args& args) {
      tk::Words words{original};
      words.insert(words.end(), args.begin(), args.end());
      calls.push_back(tk.call({"concat", tk::Obj::list(std::vector<tk::Obj>(args.begin(), args.end()))}));
      return tk.call(words);
    });
    return calls;
  }

  TempDir program;
  tk::Interp tk;
  tk::TkPoster poster;
  ScriptedDialogs dialogs;
  std::unique_ptr<RerOdovurIvIvovuApp> app;
  std::deque<std::vector<std::string>> recorded;
};

}  // namespace torvelan::test
