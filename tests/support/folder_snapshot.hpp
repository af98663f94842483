// Everything under a folder, so a test can show that a failed operation changed nothing.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/test_paths.hpp"

namespace torvelan::test {

// Relative path -> file bytes, or "<folder>" for a folder.
inline std::map<std::string, std::string> folder_snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    auto name = std::filesystem::relative(entry.path(), folder).string();
    entries[name] = entry.is_directory() ? std::string("<folder>") : read_file(entry.path().string());
  }
  return entries;
}

}  // namespace torvelan::test
