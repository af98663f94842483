// A zip package written part by part and compressed as it goes, that becomes its target only on
// commit(). Every byte is written through a ReplacingFile, so a failure anywhere is heard of and
// leaves the target as it was.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace torvelan::zip {

class ZipWriter {
 public:
  // Nothing is made on disk before the first compressed bytes are ready.
  explicit ZipWriter(std::string target);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // One entry at a time: begin, any number of writes, end. Throws std::system_error naming target
  // (EFBIG for a package past 4 GB, which would need the zip64 form).
  void begin_entry(std::string name);
  void write(std::string_view bytes);
  void end_entry();
  // A whole entry at once: begin_entry, write, end_entry.
  void add_entry(std::string name, std::string_view bytes);

  // Writes the central directory and moves the package onto target. Throws std::system_error.
  void commit();

 private:
  struct Entry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
  };

  void compress(std::string_view bytes, int flush);
  void emit(std::string_view bytes);  // into the package, through the buffer
  void flush_buffer();
  std::uint64_t position() const;
  std::uint32_t small(std::uint64_t value) const;  // a 32-bit field of the package, or EFBIG

  std::string target_;
  std::optional<files::ReplacingFile> file_;
  std::string buffer_;
  z_stream stream_{};
  std::vector<Entry> entries_;
};

}  // namespace torvelan::zip
