// The update offer, the progress window of the download and its two endings, on the interface
// thread; the download itself runs on the download thread (update/download.hpp).
#pragma once

#include <string>

#include "update/check.hpp"
#include "update/decimal.hpp"
#include "tk/root_window.hpp"

namespace torvelan::update {

// The progress window's Tk paths.
struct ProgressWindow {
  std::string path;       // the toplevel
  std::string bar;        // the ttk progress bar, 0-100
  std::string pct_label;  // "28%  (28320 / 97656 KB)"
};

// The question of the offer: the version as sent and, when there are any, the release notes.
std::string offer_text(const UpdateInfo& update_info);

// Asks whether to update, once no other box is up; on yes opens the progress window and starts
// the download thread.
void prompt_and_install(const RootWindow& root, const UpdateInfo& update_info,
                        const UpdateSettings& settings = startup_settings());

// Shows (downloaded, total) in the progress window; dropped once the window has been closed.
void on_progress(tk::Interp& tk, const ProgressWindow& progress_win, long long downloaded,
                 const DecimalInteger& total);

// Closes the progress window, tells the user (once no other box is up), starts the installer and
// ends the program with status 0. When the installer cannot be started nothing more is shown and the program runs on.
void _launch_installer(const RootWindow& root, const std::string& installer_path, const ProgressWindow& progress_win,
                       const UpdateSettings& settings = startup_settings());

// Closes the progress window and shows the failure once no other box is up; the program runs on.
void _download_failed(const RootWindow& root, const ProgressWindow& progress_win, const std::string& error);

}  // namespace torvelan::update
