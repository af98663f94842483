// Small helpers the window's builders share.
#pragma once

#include <string>

namespace torvelan {

// The Tk path of a child named name under parent ("." + name under the root window).
inline std::string child_path(const std::string& parent, const char* name) {
  return (parent == "." ? std::string() : parent) + "." + name;
}

}  // namespace torvelan
