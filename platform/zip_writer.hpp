// A zip package written part by part and compressed as it goes, that becomes its target only on
// commit(). Every byte is written through a ReplacingFile, so a failure anywhere is heard of and
// leaves the target as it was. A size or offset that the classic 32-bit fields cannot hold (a sheet
// past 4 GB) takes the zip64 form; a package that needs none is written in the classic form only.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace torvelan::zip {

// The first size or offset that a classic 32-bit field cannot hold: its all-ones value is the mark
// of a field given in the zip64 form.
inline constexpr std::uint64_t ZIP64_FROM = 0xFFFFFFFF;

class ZipWriter {
 public:
  // Nothing is made on disk before the first compressed bytes are ready. zip64_from is the size or
  // offset from which the zip64 form is written; only tests lower it, to see that form on small
  // packages.
  explicit ZipWriter(std::string target, std::uint64_t zip64_from = ZIP64_FROM);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // One entry at a time: begin, any number of writes, end. Throws std::system_error naming target.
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
    // Its sizes do not fit the local header, so a data descriptor after its data gives them.
    bool wide_sizes = false;
  };

  void compress(std::string_view bytes, int flush);
  void emit(std::string_view bytes);  // into the package, through the buffer
  void flush_buffer();
  // Writes bytes at an earlier position of the package, on disk or still in the buffer.
  void overwrite(std::uint64_t at, std::string_view bytes);
  std::uint64_t position() const;
  bool wide(std::uint64_t value) const { return value >= zip64_from_; }
  std::string central_record(const Entry& entry) const;
  std::string end_records(std::uint64_t start, std::uint64_t size) const;

  std::string target_;
  std::uint64_t zip64_from_;
  std::optional<files::ReplacingFile> file_;
  std::string buffer_;
  z_stream stream_{};
  std::vector<Entry> entries_;
};

}  // namespace torvelan::zip
