#include "tk/x_errors.hpp"

#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <string>

namespace torvelan::tk {
namespace {

// 0 tells Tk the error is handled. Only local look-ups here: an error handler may not send requests.
int on_x_error(ClientData, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char what[256] = "";
  XGetErrorText(error->display, error->error_code, what, sizeof what);
  char request[128] = "";
  const std::string code = std::to_string(error->request_code);
  XGetErrorDatabaseText(error->display, "XRequest", code.c_str(), ("request " + code).c_str(), request, sizeof request);
  std::fprintf(stderr, "torvelan: X error %s in %s\n", what, request);
  return 0;
}

}  // namespace

void* handle_x_errors(Tcl_Interp* interp) {
  // -1 everywhere: every error, every request from now on.
  return Tk_CreateErrorHandler(Tk_Display(Tk_MainWindow(interp)), -1, -1, -1, on_x_error, nullptr);
}

void forget_x_errors(void* handler) { Tk_DeleteErrorHandler(static_cast<Tk_ErrorHandler>(handler)); }

}  // namespace torvelan::tk
