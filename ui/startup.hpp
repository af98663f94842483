// Start-up: the root window, the styles, the controller, the update check and the event loop.
#pragma once

#include <functional>
#include <memory>

#include "tk/dialogs.hpp"
#include "tk/interp.hpp"
#include "tk/poster.hpp"
#include "tk/root_window.hpp"

namespace torvelan {

// A started Tk whose main window "." is not yet dressed.
struct Root {
  std::unique_ptr<tk::Interp> tk;
  bool DND_AVAILABLE = false;  // the drag-and-drop extension loaded into it
};

// Starts Tk and tries the drag-and-drop extension once. Throws tk::Error when Tk cannot start.
Root build_root();

// The whole program: builds the window, calls start_update_check with it just before the event
// loop, and ends the process: status 0 once the window is closed, whatever background threads still
// run; status 1, with nothing shown, when anything fails before the loop (start_update_check
// included). Called once, from main's thread, which becomes the interface thread.
[[noreturn]] void run_program(const std::function<void(const RootWindow&)>& start_update_check);

}  // namespace torvelan
