/*
 * Reads and writes one named global variable of the interpreter as UTF-8 text, going through Obj
 * so the value goes in as one word.
 */
#include "tk/var.hpp"

#include <tcl.h>

#include "tk/obj.hpp"

namespace torvelan::tk {

std::string Var::get() const {
  Tcl_Obj* value = Tcl_GetVar2Ex(interp_, name_.c_str(), nullptr, TCL_GLOBAL_ONLY);
  return value != nullptr ? Obj::wrap(value).text() : std::string();
}

void Var::set(const std::string& value) const {
  Obj word(value);
  Tcl_SetVar2Ex(interp_, name_.c_str(), nullptr, word.get(), TCL_GLOBAL_ONLY);
}

}  // namespace torvelan::tk
