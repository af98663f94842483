// The progress window of the installer download. Every function here runs on the Tk thread.
#pragma once

#include <string>

#include "tk/interp.hpp"
#include "update/decimal.hpp"

namespace torvelan::update {

// The progress window's Tk paths.
struct ProgressWindow {
  std::string path;       // the toplevel
  std::string bar;        // the ttk progress bar, 0-100
  std::string pct_label;  // "28%  (28320 / 97656 KB)"
};

// Opens the progress window for the version as sent, at 0%, and takes the grab, so that the main
// window takes no input while the download runs. Throws tk::Error when Tk refuses a call.
ProgressWindow open_progress_window(tk::Interp& tk, const std::string& version);

// Shows (downloaded, total) in the progress window; dropped once the window has been closed.
void on_progress(tk::Interp& tk, const ProgressWindow& progress_win, long long downloaded, const DecimalInteger& total);

// Destroys the progress window, and with it the grab, unless it is gone already.
void close_progress_window(tk::Interp& tk, const ProgressWindow& progress_win);

}  // namespace torvelan::update
