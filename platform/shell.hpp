// Starting a file with the desktop's default action, as a double click would.
#pragma once

#include <string>

namespace torvelan::shell {

// The desktop's opener, looked up in PATH.
inline constexpr const char* DEFAULT_OPENER = "xdg-open";

// Starts opener with path as its one argument, directly (no shell reads the path) and without
// waiting for it. False when the opener could not be started.
bool open_with_default_action(const std::string& path, const std::string& opener = DEFAULT_OPENER);

}  // namespace torvelan::shell
