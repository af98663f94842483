// The download thread: runs the installer download and posts its progress and its ending.
#pragma once

#include "tk/root_window.hpp"
#include "update/check.hpp"
#include "update/progress_window.hpp"
#include "update/settings.hpp"

namespace torvelan::update {

// Starts the download of update_info's installer on a detached thread and returns at once. The
// thread touches no widget: it posts on_progress for each report, then _launch_installer with the
// downloaded file or _download_failed with the failure's text, all with 0 ms. False when no thread
// could be started.
bool start_download_thread(const RootWindow& root, const UpdateInfo& update_info, const ProgressWindow& win,
                           const UpdateSettings& settings);

}  // namespace torvelan::update
