// Reading a file front to back in pieces, without taking it whole into memory first.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace torvelan::files {

class FileReader {
 public:
  // Opens without waiting: a pipe with no writer reads as empty instead of blocking.
  explicit FileReader(const std::string& path);  // throws std::system_error
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Whether what was opened is a regular file, links followed: no pipe, device or folder.
  bool is_regular_file() const;
  // The size of a regular file, 0 when the system does not tell.
  std::size_t size_hint() const;
  // Up to capacity bytes into buffer; 0 at the end. A pipe with nothing to read yet throws
  // (EAGAIN) rather than waits.
  std::size_t read(void* buffer, std::size_t capacity);  // throws std::system_error

 private:
  std::string path_;
  int fd_;
};

// A path that names something other than a regular file; what() names the path.
class NotARegularFile : public std::runtime_error {
 public:
  explicit NotARegularFile(const std::string& path) : std::runtime_error(path + ": not a regular file") {}
};

// The whole contents of the regular file at path. Anything else (a pipe, a device, a folder, also
// through a link) throws NotARegularFile before a byte is read, so the call never waits or runs
// on without end; the system's faults throw std::system_error.
std::string read_regular_file(const std::string& path);

}  // namespace torvelan::files
