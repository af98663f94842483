#include "platform/save_target.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/files.hpp"
#include "platform/throw_errno.hpp"

namespace torvelan::files {

void check_save_target(const std::string& target) {
  struct stat st {};
  // A name that cannot even be looked at (too long, a file where a folder should be) fails the save too.
  if (::lstat(target.c_str(), &st) != 0 && errno != ENOENT) throw_errno(target);
  const std::filesystem::path file = file_behind(target);
  if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw_errno(EISDIR, target);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) throw_errno(target);
}

}  // namespace torvelan::files
