/*
 * Opens files without blocking and reads them with interrupted reads retried; read_regular_file
 * grows a buffer from the fstat size until a read returns 0.
 */
#include "platform/file_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/throw_errno.hpp"

namespace torvelan::files {
namespace {

bool regular(int fd, struct stat& info) { return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode); }

}  // namespace

FileReader::FileReader(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
  if (fd_ < 0) throw_errno(path_);
}

FileReader::~FileReader() { ::close(fd_); }

bool FileReader::is_regular_file() const {
  struct stat info {};
  return regular(fd_, info);
}

std::size_t FileReader::size_hint() const {
  struct stat info {};
  if (!regular(fd_, info) || info.st_size <= 0) return 0;
  return static_cast<std::size_t>(info.st_size);
}

std::size_t FileReader::read(void* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t got = ::read(fd_, buffer, capacity);
    if (got >= 0) return static_cast<std::size_t>(got);
    // EAGAIN from a pipe with nothing to read ends here too and throws.
    if (errno != EINTR) throw_errno(path_);
  }
}

std::string read_regular_file(const std::string& path) {
  FileReader file(path);
  if (!file.is_regular_file()) throw NotARegularFile(path);
  // The size is only a first guess: the file may grow or shrink while it is read.
  std::string bytes(file.size_hint() + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    // A hint of 0 starts the buffer at 1 byte, which then doubles to 2, 4, 8 and so on.
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    std::size_t got = file.read(bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace torvelan::files
