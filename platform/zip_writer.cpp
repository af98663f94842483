#include "platform/zip_writer.hpp"

#include <cerrno>
#include <utility>

#include "platform/throw_errno.hpp"

namespace torvelan::zip {
namespace {

// Compressed bytes wait here until there are this many to write.
constexpr std::size_t BUFFER_BYTES = 1 << 18;
// Fast compression: the sheet is compressed while receipts are still being read.
constexpr int LEVEL = 1;
constexpr std::uint16_t DEFLATED = 8;
constexpr std::uint16_t VERSION = 20;
// 1980-01-01 00:00, the first day a zip stores; the package's parts carry no dates of their own.
constexpr std::uint16_t DOS_DATE = (1 << 5) | 1;
constexpr std::uint16_t DOS_TIME = 0;
constexpr std::size_t CRC_IN_LOCAL_HEADER = 14;

void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

ZipWriter::ZipWriter(std::string target) : target_(std::move(target)) {
  if (deflateInit2(&stream_, LEVEL, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw_errno(ENOMEM, target_);
}

ZipWriter::~ZipWriter() { deflateEnd(&stream_); }

std::uint64_t ZipWriter::position() const { return (file_ ? file_->size() : 0) + buffer_.size(); }

std::uint32_t ZipWriter::small(std::uint64_t value) const {
  // A package past 4 GB would need the zip64 form; no workbook of this program comes near it.
  if (value >= 0xFFFFFFFFu) throw_errno(EFBIG, target_);
  return static_cast<std::uint32_t>(value);
}

void ZipWriter::flush_buffer() {
  if (!file_) file_.emplace(target_);
  file_->write(buffer_);
  buffer_.clear();
}

void ZipWriter::emit(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= BUFFER_BYTES) flush_buffer();
}

void ZipWriter::begin_entry(std::string name) {
  Entry entry;
  entry.name = std::move(name);
  entry.offset = position();
  std::string header;
  put32(header, 0x04034b50);
  put16(header, VERSION);
  put16(header, 0);  // flags
  put16(header, DEFLATED);
  put16(header, DOS_TIME);
  put16(header, DOS_DATE);
  put32(header, 0);  // crc and sizes, filled in by end_entry()
  put32(header, 0);
  put32(header, 0);
  put16(header, static_cast<std::uint16_t>(entry.name.size()));
  put16(header, 0);
  header += entry.name;
  emit(header);
  entries_.push_back(std::move(entry));
  deflateReset(&stream_);
}

void ZipWriter::compress(std::string_view bytes, int flush) {
  char out[1 << 16];
  stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream_.avail_in = static_cast<uInt>(bytes.size());
  do {
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = sizeof out;
    deflate(&stream_, flush);  // cannot fail with a sound stream and room to write
    std::size_t made = sizeof out - stream_.avail_out;
    entries_.back().compressed += made;
    emit(std::string_view(out, made));
  } while (stream_.avail_out == 0 || stream_.avail_in > 0);
}

void ZipWriter::write(std::string_view bytes) {
  Entry& entry = entries_.back();
  entry.crc = static_cast<std::uint32_t>(crc32(entry.crc, reinterpret_cast<const Bytef*>(bytes.data()),
                                               static_cast<uInt>(bytes.size())));
  entry.size += bytes.size();
  compress(bytes, Z_NO_FLUSH);
}

void ZipWriter::end_entry() {
  compress({}, Z_FINISH);
  const Entry& entry = entries_.back();
  std::string sizes;
  put32(sizes, entry.crc);
  put32(sizes, small(entry.compressed));
  put32(sizes, small(entry.size));
  std::uint64_t at = entry.offset + CRC_IN_LOCAL_HEADER;
  if (file_ && at < file_->size()) {
    file_->write_at(at, sizes);
  } else {
    std::size_t in_buffer = static_cast<std::size_t>(at - (file_ ? file_->size() : 0));
    buffer_.replace(in_buffer, sizes.size(), sizes);
  }
}

void ZipWriter::add_entry(std::string name, std::string_view bytes) {
  begin_entry(std::move(name));
  write(bytes);
  end_entry();
}

void ZipWriter::commit() {
  std::string directory;
  for (const Entry& entry : entries_) {
    put32(directory, 0x02014b50);
    put16(directory, VERSION);  // made by
    put16(directory, VERSION);  // needed
    put16(directory, 0);
    put16(directory, DEFLATED);
    put16(directory, DOS_TIME);
    put16(directory, DOS_DATE);
    put32(directory, entry.crc);
    put32(directory, small(entry.compressed));
    put32(directory, small(entry.size));
    put16(directory, static_cast<std::uint16_t>(entry.name.size()));
    put16(directory, 0);  // extra
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, small(entry.offset));
    directory += entry.name;
  }
  std::uint64_t start = position();
  std::string end;
  put32(end, 0x06054b50);
  put16(end, 0);
  put16(end, 0);
  put16(end, static_cast<std::uint16_t>(entries_.size()));
  put16(end, static_cast<std::uint16_t>(entries_.size()));
  put32(end, small(directory.size()));
  put32(end, small(start));
  put16(end, 0);
  buffer_ += directory;
  buffer_ += end;
  small(position());
  flush_buffer();
  file_->commit();
}

}  // namespace torvelan::zip
