#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace torvelan::files {
namespace {

[[noreturn]] void throw_errno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::string folder_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string random_suffix(std::size_t length) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += kAlphabet[pick(device)];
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

ReplacingFile::ReplacingFile(const std::string& target) : target_(target) {
  std::string pattern = join(folder_of(target), std::string(".").append(base_of(target)).append(".XXXXXX"));
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) throw_errno(pattern);
  ::close(fd);
  temp_path_.assign(buffer.data());
}

ReplacingFile::~ReplacingFile() {
  if (!committed_) ::unlink(temp_path_.c_str());
}

void ReplacingFile::commit() {
  int fd = ::open(temp_path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) throw_errno(temp_path_);
  // mkostemp makes the file 0600; the result should look like any file the user saves.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    throw_errno(temp_path_);
  }
  ::close(fd);
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) throw_errno(target_);
  committed_ = true;
  sync_folder(folder_of(target_));
}

void atomic_write_file(const std::string& target, std::string_view bytes) {
  ReplacingFile file(target);
  int fd = ::open(file.temp_path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw_errno(file.temp_path());
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      errno = saved;
      throw_errno(file.temp_path());
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw_errno(file.temp_path());
  file.commit();
}

std::string make_private_folder(const std::string& parent, std::string_view prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = join(parent, std::string(prefix) + random_suffix(10));
    if (::mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST) throw_errno(path);
  }
  throw std::system_error(EEXIST, std::generic_category(), join(parent, prefix));
}

}  // namespace torvelan::files
