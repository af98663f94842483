#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/folders.hpp"
#include "platform/throw_errno.hpp"

namespace torvelan::files {
namespace {

// The name a file without one takes for the moment of its move, or from the start where the system
// makes no unnamed files: short, so that any target name that fits its folder leaves room for it.
constexpr char TEMP_PREFIX[] = ".torvelan-";
constexpr char CREATED_SUFFIX[] = "XXXXXX";  // filled in by mkostemp
constexpr std::size_t MOVE_SUFFIX = 8;
// A save writes to its file all along; one untouched for this long is no save's any more.
constexpr std::time_t ABANDONED_AFTER_SECONDS = 24L * 60 * 60;

std::string folder_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string random_suffix(std::size_t length) {
  static constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof ALPHABET - 2);
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += ALPHABET[pick(device)];
  return out;
}

// A rename is only durable once the folder that holds the new name is on disk too.
void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A lock on the whole file that its save holds for as long as it lives, so that no other save takes
// the file for an abandoned one. Where the file system has no locks the file simply is not taken.
bool lock_whole(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

bool is_temporary_name(const std::string& name) {
  std::string_view prefix = TEMP_PREFIX;
  if (name.rfind(prefix, 0) != 0) return false;
  std::string_view suffix = std::string_view(name).substr(prefix.size());
  return (suffix.size() == sizeof CREATED_SUFFIX - 1 || suffix.size() == MOVE_SUFFIX) &&
         std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A save killed where the system makes no unnamed files leaves its named file behind, holding part of
// a payroll. Such a file is removed only when no save can still be writing it: our own name, a
// regular file of this user's, untouched for a day and not locked by a running save.
void remove_abandoned_files(const std::string& folder) {
  auto entries = list_folder(folder);
  if (!entries) return;
  const std::time_t now = std::time(nullptr);
  for (const auto& entry : *entries) {
    if (entry.is_folder || !is_temporary_name(entry.name)) continue;
    std::string path = join(folder, entry.name);
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        now - opened.st_mtime > ABANDONED_AFTER_SECONDS && lock_whole(fd) && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      ::unlink(path.c_str());
    ::close(fd);
  }
}

// The process's file mode mask, read without changing it (other threads may be creating files);
// nullopt when the system will not say.
std::optional<mode_t> process_umask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return std::nullopt;
}

}  // namespace

std::string file_behind(const std::string& target) {
  struct stat named {};
  if (::lstat(target.c_str(), &named) != 0 || !S_ISLNK(named.st_mode)) return target;
  struct stat linked {};
  if (::stat(target.c_str(), &linked) != 0) throw_errno(target);  // dangling, or a loop
  if (S_ISDIR(linked.st_mode)) throw_errno(EISDIR, target);
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(target.c_str(), nullptr), &std::free);
  if (!real) throw_errno(target);
  return real.get();
}

char separator() { return '/'; }

std::string join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string program_folder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

std::string temp_folder() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : dir.string();
}

bool is_existing_file(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_existing_folder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

ReplacingFile::ReplacingFile(const std::string& target)
    : target_(target), replaced_(file_behind(target)), folder_(folder_of(replaced_)) {
  fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    lock_whole(fd_);  // for the moment it has a name
    return;
  }
  // Some file systems make no unnamed files; there the file is named from the start.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw_errno(target_);
  std::string pattern = join(folder_, std::string(TEMP_PREFIX).append(CREATED_SUFFIX));
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd_ < 0) throw_errno(target_);
  temp_path_.assign(buffer.data());
  lock_whole(fd_);
}

ReplacingFile::~ReplacingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
}

void ReplacingFile::write(std::string_view bytes) {
  write_at(size_, bytes);
  size_ += bytes.size();
}

void ReplacingFile::write_at(unsigned long long offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw_errno(n < 0 ? errno : ENOSPC, target_);
    done += static_cast<std::size_t>(n);
  }
}

// The new file starts open to its owner alone. Handing on the earlier file's owner and mode is a
// courtesy: a file system that cannot store them (FAT) refuses, and the file is saved as it is.
void ReplacingFile::take_permissions() {
  struct stat earlier {};
  if (::lstat(replaced_.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
    // Owner first: a change of owner clears the set-id bits that the mode then restores.
    bool same_owner = ::fchown(fd_, earlier.st_uid, earlier.st_gid) == 0;
    // A file we cannot give to its owner's group keeps no group or other access (payroll data).
    ::fchmod(fd_, earlier.st_mode & (same_owner ? 07777 : 0700));
    return;
  }
  // A new file looks like any file the user saves; it stays its owner's alone where the mask is unknown.
  if (auto mask = process_umask()) ::fchmod(fd_, 0666 & ~*mask);
}

void ReplacingFile::link_and_rename() {
  for (int attempt = 0; temp_path_.empty(); ++attempt) {
    std::string name = join(folder_, std::string(TEMP_PREFIX).append(random_suffix(MOVE_SUFFIX)));
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_path_ = name;
    } else if (errno != EEXIST || attempt == 100) {
      throw_errno(target_);
    }
  }
  if (::rename(temp_path_.c_str(), replaced_.c_str()) != 0) throw_errno(target_);
}

void ReplacingFile::commit() {
  take_permissions();
  if (::fsync(fd_) != 0) throw_errno(target_);
  link_and_rename();
  committed_ = true;
  sync_folder(folder_);
  remove_abandoned_files(folder_);
}

void atomic_write_file(const std::string& target, std::string_view bytes) {
  ReplacingFile file(target);
  file.write(bytes);
  file.commit();
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

std::string make_private_folder(const std::string& parent, std::string_view prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = join(parent, std::string(prefix) + random_suffix(10));
    if (::mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST) throw_errno(path);
  }
  throw_errno(EEXIST, join(parent, prefix));
}

}  // namespace torvelan::files
