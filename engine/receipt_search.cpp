/*
 * Collects receipt paths by walking a folder tree with an explicit stack of folders already
 * listed, so each folder is read once and its matching names are recorded as soon as it is listed,
 * before its subfolders are visited.
 */
#include "engine/receipt_search.hpp"

#include <utility>

#include "platform/files.hpp"
#include "platform/folders.hpp"

namespace torvelan {
namespace {

bool matches_receipt_pattern(std::string_view name) {
  constexpr std::string_view SUFFIX = ".xml";
  // Compares the last four characters with ".xml", folding only ASCII capitals, so "A.XML" matches
  // and a name of exactly ".xml" matches too.
  if (name.size() < SUFFIX.size()) return false;
  std::string_view tail = name.substr(name.size() - SUFFIX.size());
  for (std::size_t i = 0; i < SUFFIX.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != SUFFIX[i]) return false;
  }
  return true;
}

struct ListedFolder {
  std::string path;
  std::vector<files::FolderEntry> entries;
};

void output_matches(const ListedFolder& folder, std::vector<std::string>& found) {
  for (const auto& entry : folder.entries) {
    if (matches_receipt_pattern(entry.name)) found.push_back(files::join(folder.path, entry.name));
  }
}

}  // namespace

// A folder's matches come out while its parent is examined; the folders themselves are examined
// depth first, the last-listed subfolder first. Each folder is listed once.
std::vector<std::string> find_xml_files(const std::string& folder) {
  std::vector<std::string> found;
  auto top = files::list_folder(folder);
  // A missing or unreadable top folder gives an empty list rather than an error.
  if (!top) return found;
  std::vector<ListedFolder> to_examine;
  to_examine.push_back({folder, std::move(*top)});
  output_matches(to_examine.back(), found);
  while (!to_examine.empty()) {
    ListedFolder examined = std::move(to_examine.back());
    to_examine.pop_back();
    for (const auto& entry : examined.entries) {
      // Matching ignores is_folder, so a folder named "x.xml" is both output and descended into.
      if (!entry.is_folder) continue;
      std::string path = files::join(examined.path, entry.name);
      auto entries = files::list_folder(path);
      if (!entries) continue;  // an unreadable folder adds nothing
      to_examine.push_back({std::move(path), std::move(*entries)});
      output_matches(to_examine.back(), found);
    }
  }
  return found;
}

}  // namespace torvelan
