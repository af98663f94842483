// The root window with what reaches it: the Tk calls, the posting queue and the dialogs. Start-up
// hands it to the update client, whose boxes it owns.
#pragma once

#include "tk/dialogs.hpp"
#include "tk/interp.hpp"
#include "tk/poster.hpp"

namespace torvelan {

// Every member outlives the program's background threads (start-up keeps them to the end). tk and
// dialogs belong to the interface thread; poster may be used from any thread.
struct RootWindow {
  tk::Interp& tk;
  tk::Poster& poster;
  tk::Dialogs& dialogs;
};

}  // namespace torvelan
