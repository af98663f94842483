// Reading a file front to back in pieces, without taking it whole into memory first.
#pragma once

#include <cstddef>
#include <string>

namespace torvelan::files {

class FileReader {
 public:
  // Opens without waiting: a pipe with no writer reads as empty instead of blocking.
  explicit FileReader(const std::string& path);  // throws std::system_error
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // The size of a regular file, 0 when the system does not tell.
  std::size_t size_hint() const;
  // Up to capacity bytes into buffer; 0 at the end.
  std::size_t read(void* buffer, std::size_t capacity);  // throws std::system_error

 private:
  std::string path_;
  int fd_;
};

}  // namespace torvelan::files
