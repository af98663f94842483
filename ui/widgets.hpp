// Small helpers the window's builders share.
#pragma once

#include <string>

#include "tk/obj.hpp"

namespace torvelan {

// The Tk path of a child named name under parent ("." + name under the root window).
inline std::string child_path(const std::string& parent, const char* name) {
  return (parent == "." ? std::string() : parent) + "." + name;
}

// A binding script that runs command (a list: a command's name and its words, %-fields included) and
// ends the event there, so that no later bind tag (the widget's class, "all") sees it.
inline tk::Obj and_break(const tk::Obj& command) { return tk::Obj(command.text() + "\nbreak"); }

}  // namespace torvelan
