// A Tcl interpreter with Tk started in it: calls as word lists, C++ commands and text variables.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tk/obj.hpp"
#include "tk/var.hpp"

struct Tcl_Interp;

namespace torvelan::tk {

// A failed Tcl call or start; what() is Tcl's own message.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;  // a command's words after its name, as UTF-8
using Procedure = std::function<void(const Args&)>;
using Function = std::function<std::string(const Args&)>;

// Interface thread only: made there, and every call runs there, since a Tcl interpreter belongs to
// the thread that made it. Background threads reach it only through a Poster.
class Interp {
 public:
  // Starts Tcl with UTF-8 as the system encoding, then Tk with its main window "."; errors in event
  // handlers go to standard error, never to a dialog, and no X error ends the process. Tk's own boxes
  // and dialogs speak Spanish whatever the system's locale ("Sí", "No", "Aceptar"). Throws Error (no
  // display, say).
  Interp();
  ~Interp();
  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;

  // Runs one command made of words; returns its result. Throws Error with Tcl's message.
  std::string call(const Words& words);
  // A result that is not a Tcl list throws Error too.
  std::vector<std::string> call_list(const Words& words);  // the result read as a Tcl list
  // The result as a Tcl value, for a result that goes on as one word (an image, a list).
  Obj call_obj(const Words& words);

  // Makes fn a Tcl command and returns its name, for a -command script (Obj::list({name, ...}))
  // or a binding. Whatever fn throws is written to standard error and stops there.
  std::string command(Procedure fn);
  // The same for a command whose result Tcl reads: fn's text is the result.
  std::string function(Function fn);
  // The same under a given name (replacing a command or procedure of that name); fn's text is the
  // result. What fn throws is written to standard error, and the command returns without an error.
  void define(const std::string& name, Function fn);

  // A new global text variable holding initial, under a name no other variable of ours has.
  Var variable(const std::string& initial);

  // Runs the event loop until the main window is destroyed.
  void run_loop();

 private:
  Tcl_Interp* interp_ = nullptr;
  void* x_errors_ = nullptr;  // our X error handler on Tk's display
  unsigned next_name_ = 0;
};

}  // namespace torvelan::tk
