/*
 * Runs the installer download on a background thread that reaches the window only through
 * root.poster. It posts once per progress report, then exactly one final post, either
 * _launch_installer or _download_failed. Every post has a delay of 0.
 */
#include "update/download_thread.hpp"

#include <exception>
#include <optional>
#include <string>

#include "platform/background.hpp"
#include "update/download_failure.hpp"
#include "update/installer_launch.hpp"

namespace torvelan::update {
namespace {

constexpr const char* UNKNOWN_FAILURE = "Error desconocido";

// The thread's body: its only contact with the window is the posts. Success is the path the
// download returned, so a failure without a description is still a failure.
void do_download(const RootWindow& root, const UpdateInfo& update_info, const ProgressWindow& win,
                 const UpdateSettings& settings, const InstallerDownload& download) {
  // post_progress borrows root, but each posted closure copies root, win and the two numbers,
  // because it runs later on the interface thread.
  auto post_progress = [&](long long downloaded, const DecimalInteger& total) {
    root.poster.post(0, [root, win, downloaded, total] { on_progress(root.tk, win, downloaded, total); });
  };
  std::optional<std::string> installer_path;
  std::string error;
  try {
    installer_path = download(update_info.download_url, post_progress, settings);
  } catch (const std::exception& failure) {
    error = failure.what();
  } catch (...) {
    error = UNKNOWN_FAILURE;
  }
  // Success is decided by having a path, not by error being empty.
  if (installer_path) {
    root.poster.post(0, [root, installer_path = *installer_path, win, settings] {
      _launch_installer(root, installer_path, win, settings);
    });
    return;
  }
  // An exception whose what() is empty still reports a text.
  if (error.empty()) error = UNKNOWN_FAILURE;
  root.poster.post(0, [root, win, error] { _download_failed(root, win, error); });
}

}  // namespace

bool start_download_thread(const RootWindow& root, const UpdateInfo& update_info, const ProgressWindow& win,
                           const UpdateSettings& settings, const InstallerDownload& download) {
  // Every argument is copied into the thread's closure so it outlives the caller; the result is
  // start_background's, false when no thread started.
  return start_background([root, update_info, win, settings, download] {
    do_download(root, update_info, win, settings, download);
  });
}

}  // namespace torvelan::update
