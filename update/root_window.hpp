// What the update client needs of the program's root window: its interpreter, its timer queue
// (the one way in from a background thread) and its boxes.
#pragma once

#include <string>

#include "ui/tk/dialogs.hpp"
#include "ui/tk/interp.hpp"
#include "ui/tk/poster.hpp"

namespace torvelan::update {

// Every member outlives the program's background threads (start-up keeps them to the end).
struct RootWindow {
  tk::Interp& tk;
  tk::Poster& poster;
  tk::Dialogs& dialogs;
  std::string path = ".";  // the Tk path of the root window, the owner of the update boxes
};

}  // namespace torvelan::update
