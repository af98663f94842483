/*
 * Lists a folder through opendir and readdir, dropping "." and "..", and takes each entry's kind
 * from the listing or, when that is unknown, from lstat, which does not follow a link.
 */
#include "platform/folders.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "platform/files.hpp"

namespace torvelan::files {
namespace {

bool is_real_folder(const std::string& folder, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  // Some file systems do not report the type in the listing.
  struct stat info {};
  return ::lstat(join(folder, entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<std::vector<FolderEntry>> list_folder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<FolderEntry> entries;
  // readdir returns null both at the end and on a fault, so errno, cleared before each call, tells
  // the two apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.push_back({std::string(name), is_real_folder(folder, *entry)});
    errno = 0;
  }
  bool complete = errno == 0;
  ::closedir(dir);
  if (!complete) return std::nullopt;
  return entries;
}

}  // namespace torvelan::files
