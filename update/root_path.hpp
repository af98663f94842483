// The root window as the update client names it to Tk.
#pragma once

namespace torvelan::update {

// The owner of every box of the update client, and what an accepted update destroys.
inline constexpr const char* ROOT = ".";

}  // namespace torvelan::update
