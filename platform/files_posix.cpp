#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/throw_errno.hpp"

namespace torvelan::files {
namespace {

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

}  // namespace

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

// The name a file without one takes for the moment of its move: short, so that any target name
// that fits its folder leaves room for it.
constexpr char TEMP_PREFIX[] = ".torvelan-";

ReplacingFile::ReplacingFile(const std::string& target) : target_(target), folder_(folder_of(target)) {
  fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return;
  // Some file systems make no unnamed files; there the file is named from the start.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw_errno(target_);
  std::string pattern = join(folder_, std::string(TEMP_PREFIX).append("XXXXXX"));
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd_ < 0) throw_errno(target_);
  temp_path_.assign(buffer.data());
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

void ReplacingFile::take_permissions() {
  struct stat earlier {};
  if (::stat(target_.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
    // Owner first: a change of owner clears the set-id bits that the mode then restores.
    bool same_owner = ::fchown(fd_, earlier.st_uid, earlier.st_gid) == 0;
    // A file we cannot give to its owner's group keeps no group or other access (payroll data).
    mode_t mode = earlier.st_mode & (same_owner ? 07777 : 0700);
    if (::fchmod(fd_, mode) != 0) throw_errno(target_);
    return;
  }
  // A new file looks like any file the user saves.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd_, 0666 & ~mask) != 0) throw_errno(target_);
}

void ReplacingFile::link_and_rename() {
  for (int attempt = 0; temp_path_.empty(); ++attempt) {
    std::string name = join(folder_, std::string(TEMP_PREFIX).append(random_suffix(8)));
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_path_ = name;
    } else if (errno != EEXIST || attempt == 100) {
      throw_errno(target_);
    }
  }
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) throw_errno(target_);
}

void ReplacingFile::commit() {
  take_permissions();
  if (::fsync(fd_) != 0) throw_errno(target_);
  link_and_rename();
  committed_ = true;
  sync_folder(folder_);
}

void atomic_write_file(const std::string& target, std::string_view bytes) {
  ReplacingFile file(target);
  file.write(bytes);
  file.commit();
}

std::string make_private_folder(const std::string& parent, std::string_view prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = join(parent, std::string(prefix) + random_suffix(10));
    if (::mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST) throw_errno(path);
  }
  throw_errno(EEXIST, join(parent, prefix));
}

}  // namespace torvelan::files
