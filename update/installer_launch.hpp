// The launch: the downloaded installer started and the program ended.
#pragma once

#include <string>

#include "tk/root_window.hpp"
#include "update/progress_window.hpp"
#include "update/settings.hpp"

namespace torvelan::update {

// On the Tk thread: closes the progress window, tells the user once no other box is up, starts the
// installer through settings.opener and ends the program with status 0, abandoning whatever still
// runs in the background. When the installer cannot be started nothing more is shown and the
// program runs on.
void _launch_installer(const RootWindow& root, const std::string& installer_path, const ProgressWindow& progress_win,
                       const UpdateSettings& settings = startup_settings());

}  // namespace torvelan::update
