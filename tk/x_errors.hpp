// X errors that would end the program. Xlib's own answer to an X error that nobody handles is to
// print it and end the process; a window of another program that went away while we still spoke to
// it (a drag source that gave up on a drop) must not cost the user the window.
#pragma once

struct Tcl_Interp;

namespace torvelan::tk {

// Interface thread, once Tk runs in interp: from then on no X error on the main window's display
// ends the process. One about a window that no longer exists (BadWindow, BadDrawable) is dropped
// without a word; any other is written to standard error. Returns the handler, for forget_x_errors.
void* handle_x_errors(Tcl_Interp* interp);

// Stops handler, while Tk's main window still exists.
void forget_x_errors(void* handler);

}  // namespace torvelan::tk
