// Whether a file can be saved at a path, asked before the long work that ends in the save.
#pragma once

#include <string>

namespace torvelan::files {

// Refuses a target that a save could only fail on at its very end: a folder, a link that leads to a
// folder, to nothing or round in a loop, a name longer than its folder allows, or a folder the user
// cannot write. A link is judged by the file it leads to, since a save writes through it. Throws
// std::system_error naming target, the path the user chose, with the system's reason: the text the
// save itself would fail with. Looks only; any thread.
void check_save_target(const std::string& target);

}  // namespace torvelan::files
