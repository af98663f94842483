// The download thread: runs the installer download and posts its progress and its ending.
#pragma once

#include <functional>
#include <string>

#include "tk/root_window.hpp"
#include "update/check.hpp"
#include "update/download.hpp"
#include "update/progress_window.hpp"
#include "update/settings.hpp"

namespace torvelan::update {

// What the thread runs to get the installer: the verified file's path, or an exception whose
// what() describes the failure. _download_installer, or a stand-in in tests.
using InstallerDownload =
    std::function<std::string(const std::string& url, const ProgressReport& progress, const UpdateSettings& settings)>;

// Starts the download of update_info's installer on a detached thread and returns at once. The
// thread touches no widget: it posts on_progress for each report, then _launch_installer when
// download returned a path or _download_failed with the failure's description ("Error desconocido"
// when it gives none), all with 0 ms. False when no thread could be started.
bool start_download_thread(const RootWindow& root, const UpdateInfo& update_info, const ProgressWindow& win,
                           const UpdateSettings& settings, const InstallerDownload& download = _download_installer);

}  // namespace torvelan::update
