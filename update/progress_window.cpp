/*
 * Builds, updates and destroys the download's progress window, all through Tk calls on the Tk
 * thread. open_progress_window creates the toplevel at a fixed path with a caption, a bar and a
 * label, then takes the grab. on_progress rewrites the bar and label for each report, and
 * close_progress_window destroys the window. The last two first check that the toplevel still
 * exists, so reports that arrive after it closes are dropped.
 */
#include "update/progress_window.hpp"

namespace torvelan::update {
namespace {

bool exists(tk::Interp& tk, const std::string& path) { return tk.call({"winfo", "exists", path}) == "1"; }

}  // namespace

ProgressWindow open_progress_window(tk::Interp& tk, const std::string& version) {
  ProgressWindow win;
  win.path = ".update_progress";  // a toplevel of the root window
  win.bar = win.path + ".bar";
  win.pct_label = win.path + ".pct";
  tk.call({"toplevel", win.path});
  tk.call({"wm", "title", win.path, "Descargando actualización..."});
  tk.call({"wm", "geometry", win.path, "400x120"});
  tk.call({"wm", "resizable", win.path, 0, 0});
  std::string caption = win.path + ".caption";
  tk.call({"label", caption, "-text", "Descargando Torvelan v" + version + "...", "-font",
           tk::Obj::list({"Segoe UI", 10})});
  tk.call({"pack", caption, "-pady", tk::Obj::list({16, 8})});
  tk.call({"ttk::progressbar", win.bar, "-orient", "horizontal", "-mode", "determinate", "-length", 340, "-maximum",
           100, "-value", 0});
  tk.call({"pack", win.bar, "-padx", 20});
  tk.call({"label", win.pct_label, "-text", "0%", "-font", tk::Obj::list({"Segoe UI", 9})});
  tk.call({"pack", win.pct_label, "-pady", tk::Obj::list({4, 0})});
  // The main window takes no input while the download runs; the grab ends with this window.
  tk.call({"grab", "set", win.path});
  return win;
}

void on_progress(tk::Interp& tk, const ProgressWindow& progress_win, long long downloaded,
                 const DecimalInteger& total) {
  if (!exists(tk, progress_win.path)) return;
  // The cast truncates toward zero: 999 of 1000 bytes gives 99.9, which shows as 99%.
  auto percent = static_cast<long long>(static_cast<double>(downloaded) / to_double(total) * 100);
  tk.call({progress_win.bar, "configure", "-value", static_cast<double>(percent)});
  tk.call({progress_win.pct_label, "configure", "-text",
           std::to_string(percent) + "%  (" + std::to_string(downloaded / 1024) + " / " + quotient_digits(total, 1024) +
               " KB)"});
  // Runs pending idle work, such as redraws, now and handles no user input.
  tk.call({"update", "idletasks"});
}

void close_progress_window(tk::Interp& tk, const ProgressWindow& progress_win) {
  // A second call, or a call after the toplevel is already gone, does nothing.
  if (exists(tk, progress_win.path)) tk.call({"destroy", progress_win.path});
}

}  // namespace torvelan::update
