// The failure path of the installer download.
#pragma once

#include <string>

#include "tk/root_window.hpp"
#include "update/progress_window.hpp"

namespace torvelan::update {

// On the Tk thread: closes the progress window and, once no other box is up, shows error in the
// warning box of a failed download; the program runs on with its current version.
void _download_failed(const RootWindow& root, const ProgressWindow& progress_win, const std::string& error);

}  // namespace torvelan::update
