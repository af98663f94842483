// Reading a folder's entries as the file system lists them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torvelan::files {

struct FolderEntry {
  std::string name;
  bool is_folder = false;  // a folder itself; a link to a folder is not one
};

// The entries of folder in listing order, without "." and ".."; nullopt when it cannot be opened
// or its listing breaks off, never a partial list. Never throws on the system's faults.
std::optional<std::vector<FolderEntry>> list_folder(const std::string& folder);

}  // namespace torvelan::files
