#include "update/download_thread.hpp"

#include <exception>
#include <string>

#include "platform/background.hpp"
#include "update/download.hpp"
#include "update/download_failure.hpp"
#include "update/installer_launch.hpp"

namespace torvelan::update {
namespace {

// The thread's body: its only contact with the window is the posts.
void do_download(const RootWindow& root, const UpdateInfo& update_info, const ProgressWindow& win,
                 const UpdateSettings& settings) {
  auto post_progress = [&](long long downloaded, const DecimalInteger& total) {
    root.poster.post(0, [root, win, downloaded, total] { on_progress(root.tk, win, downloaded, total); });
  };
  std::string installer_path, error;
  try {
    installer_path = _download_installer(update_info.download_url, post_progress, settings);
  } catch (const std::exception& failure) {
    error = failure.what();
  } catch (...) {
    error = "Error desconocido";
  }
  if (error.empty()) {
    root.poster.post(0,
                     [root, installer_path, win, settings] { _launch_installer(root, installer_path, win, settings); });
  } else {
    root.poster.post(0, [root, win, error] { _download_failed(root, win, error); });
  }
}

}  // namespace

bool start_download_thread(const RootWindow& root, const UpdateInfo& update_info, const ProgressWindow& win,
                           const UpdateSettings& settings) {
  return start_background([root, update_info, win, settings] { do_download(root, update_info, win, settings); });
}

}  // namespace torvelan::update
