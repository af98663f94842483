#include "platform/save_target.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/throw_errno.hpp"

namespace torvelan::files {
namespace {

// The file a save at target writes: target itself, or the file its link leads to.
std::string written_file(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return target;  // a new file; its folder is looked at next
    throw_errno(target);
  }
  if (!S_ISLNK(st.st_mode)) return target;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(target.c_str(), nullptr), &std::free);
  if (!resolved) throw_errno(target);
  return resolved.get();
}

}  // namespace

void check_save_target(const std::string& target) {
  const std::filesystem::path file = written_file(target);
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw_errno(EISDIR, target);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) throw_errno(target);
}

}  // namespace torvelan::files
