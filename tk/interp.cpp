#include "tk/interp.hpp"

#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/failure_report.hpp"
#include "tk/x_errors.hpp"

namespace torvelan::tk {
namespace {

using SharedFunction = std::shared_ptr<const Function>;

std::vector<std::string> texts_of(int objc, Tcl_Obj* const objv[]) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(objc));
  for (int i = 0; i < objc; ++i) {
    int length = 0;
    const char* text = Tcl_GetStringFromObj(objv[i], &length);
    texts.push_back(utf8_from_tcl(text, length));
  }
  return texts;
}

// The one door from Tcl into C++: nothing thrown in a command may unwind through Tcl's frames.
int run_command(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) noexcept {
  run_reporting_failure(
      [&] {
        // A copy, so that a command that forgets itself keeps running on a live function.
        SharedFunction fn = *static_cast<SharedFunction*>(data);
        const std::string result = (*fn)(texts_of(objc - 1, objv + 1));
        Tcl_SetObjResult(interp, Obj(result).get());
      },
      {.before_what = "", .unknown = "unknown failure in a command"});
  return TCL_OK;
}

void delete_command(ClientData data) noexcept { delete static_cast<SharedFunction*>(data); }

std::string result_text(Tcl_Interp* interp) { return Obj::wrap(Tcl_GetObjResult(interp)).text(); }

// Tk's catalogue has Spanish for "Yes" ("Sí") but keeps "OK"; a Spanish box says "Aceptar".
void speak_spanish(Interp& tk) {
  tk.call({"::msgcat::mclocale", "es"});
  for (const auto& [english, spanish] : {std::pair{"&OK", "&Aceptar"}, std::pair{"OK", "Aceptar"}})
    tk.call({"namespace", "eval", "::tk", Obj::list({"::msgcat::mcset", "es", english, spanish})});
}

}  // namespace

Interp::Interp() {
  static std::once_flag encodings_ready;
  std::call_once(encodings_ready, [] {
    Tcl_FindExecutable(nullptr);
    // Under LANG=C Tcl would take iso8859-1 and miss every path holding a non-ASCII letter.
    Tcl_SetSystemEncoding(nullptr, "utf-8");
  });
  interp_ = Tcl_CreateInterp();
  Tcl_SetVar(interp_, "argv0", "torvelan", TCL_GLOBAL_ONLY);
  if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
    const std::string message = result_text(interp_);
    Tcl_DeleteInterp(interp_);
    throw Error(message);
  }
  // Tk's own bgerror opens a dialog; ours writes one line and lets the event loop go on.
  const std::string handler = command([](const Args& args) {
    std::fprintf(stderr, "torvelan: %s\n", args.empty() ? "background error" : args.front().c_str());
  });
  call({"interp", "bgerror", "", handler});
  x_errors_ = handle_x_errors(interp_);
  speak_spanish(*this);
}

Interp::~Interp() {
  try {
    if (Tk_MainWindow(interp_) != nullptr) {
      forget_x_errors(x_errors_);
      call({"destroy", "."});
    }
  } catch (const Error&) {
    // Already on its way out; deleting the interpreter below finishes it.
  }
  Tcl_DeleteInterp(interp_);
}

Obj Interp::call_obj(const Words& words) {
  // Each Obj holds a reference, so Tcl_EvalObjv never frees a word it did not create.
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  for (const Obj& word : words) objv.push_back(word.get());
  const int code = Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
  Obj result = Obj::wrap(Tcl_GetObjResult(interp_));
  if (code != TCL_OK) throw Error(result.text());
  return result;
}

std::string Interp::call(const Words& words) { return call_obj(words).text(); }

std::vector<std::string> Interp::call_list(const Words& words) {
  const Obj result = call_obj(words);
  int count = 0;
  Tcl_Obj** items = nullptr;
  if (Tcl_ListObjGetElements(interp_, result.get(), &count, &items) != TCL_OK) throw Error(result_text(interp_));
  return texts_of(count, items);
}

std::string Interp::command(Procedure fn) {
  return function([fn = std::move(fn)](const Args& args) {
    fn(args);
    return std::string();
  });
}

std::string Interp::function(Function fn) {
  std::string name = "::torvelan_cmd" + std::to_string(++next_name_);
  define(name, std::move(fn));
  return name;
}

void Interp::define(const std::string& name, Function fn) {
  auto* data = new SharedFunction(std::make_shared<const Function>(std::move(fn)));
  Tcl_CreateObjCommand(interp_, name.c_str(), run_command, data, delete_command);
}

Var Interp::variable(const std::string& initial) {
  Var var(interp_, "::torvelan_var" + std::to_string(++next_name_));
  var.set(initial);
  return var;
}

void Interp::run_loop() { Tk_MainLoop(); }

}  // namespace torvelan::tk
