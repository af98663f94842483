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
// The version a reader needs for zip64 fields.
constexpr std::uint16_t ZIP64_VERSION = 45;
// Flag: crc and sizes follow the data in a data descriptor.
constexpr std::uint16_t HAS_DESCRIPTOR = 1 << 3;
constexpr std::uint16_t ZIP64_EXTRA = 0x0001;
// 1980-01-01 00:00, the first day a zip stores; the package's parts carry no dates of their own.
constexpr std::uint16_t DOS_DATE = (1 << 5) | 1;
constexpr std::uint16_t DOS_TIME = 0;
// Where the local header's fields after its signature begin.
constexpr std::size_t LOCAL_FIELDS_AT = 4;
constexpr std::uint32_t WIDE_MARK = 0xFFFFFFFF;
constexpr std::uint64_t MOST_ENTRIES = 0xFFFF;
// What a zip64 end record holds after its signature and its own size.
constexpr std::uint64_t ZIP64_END_SIZE = 44;

void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

void put64(std::string& out, std::uint64_t value) {
  put32(out, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  put32(out, static_cast<std::uint32_t>(value >> 32));
}

// The local header's fields from its version to its uncompressed size. An entry whose sizes do not
// fit leaves crc and sizes at zero for the data descriptor to give.
std::string local_fields(std::uint32_t crc, std::uint64_t compressed, std::uint64_t size, bool described) {
  std::string out;
  put16(out, described ? ZIP64_VERSION : VERSION);
  put16(out, described ? HAS_DESCRIPTOR : 0);
  put16(out, DEFLATED);
  put16(out, DOS_TIME);
  put16(out, DOS_DATE);
  put32(out, described ? 0 : crc);
  put32(out, described ? 0 : static_cast<std::uint32_t>(compressed));
  put32(out, described ? 0 : static_cast<std::uint32_t>(size));
  return out;
}

}  // namespace

ZipWriter::ZipWriter(std::string target, std::uint64_t zip64_from)
    : target_(std::move(target)), zip64_from_(zip64_from) {
  if (deflateInit2(&stream_, LEVEL, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw_errno(ENOMEM, target_);
}

ZipWriter::~ZipWriter() { deflateEnd(&stream_); }

std::uint64_t ZipWriter::position() const { return (file_ ? file_->size() : 0) + buffer_.size(); }

void ZipWriter::flush_buffer() {
  if (!file_) file_.emplace(target_);
  file_->write(buffer_);
  buffer_.clear();
}

void ZipWriter::emit(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= BUFFER_BYTES) flush_buffer();
}

void ZipWriter::overwrite(std::uint64_t at, std::string_view bytes) {
  // A header goes out in one piece and the buffer is written whole, so it lies on one side only.
  if (file_ && at < file_->size()) {
    file_->write_at(at, bytes);
  } else {
    std::size_t in_buffer = static_cast<std::size_t>(at - (file_ ? file_->size() : 0));
    buffer_.replace(in_buffer, bytes.size(), bytes);
  }
}

void ZipWriter::begin_entry(std::string name) {
  Entry entry;
  entry.name = std::move(name);
  entry.offset = position();
  std::string header;
  put32(header, 0x04034b50);
  header += local_fields(0, 0, 0, false);  // crc and sizes, filled in by end_entry()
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
  Entry& entry = entries_.back();
  // The local header went out before the sizes were known, without room for zip64 fields: an entry
  // too big for it says so by its flag and gives its sizes after its data, as a streamed entry may.
  entry.wide_sizes = wide(entry.size) || wide(entry.compressed);
  overwrite(entry.offset + LOCAL_FIELDS_AT, local_fields(entry.crc, entry.compressed, entry.size, entry.wide_sizes));
  if (!entry.wide_sizes) return;
  std::string descriptor;
  put32(descriptor, 0x08074b50);
  put32(descriptor, entry.crc);
  put64(descriptor, entry.compressed);
  put64(descriptor, entry.size);
  emit(descriptor);
}

void ZipWriter::add_entry(std::string name, std::string_view bytes) {
  begin_entry(std::move(name));
  write(bytes);
  end_entry();
}

std::string ZipWriter::central_record(const Entry& entry) const {
  // Some readers take the zip64 field's values by place rather than by the fields marked, so a
  // record that needs any of them gives all three (both sizes and the offset) and marks all three.
  const bool wide_record = entry.wide_sizes || wide(entry.offset);
  std::string extra;
  if (wide_record) {
    put16(extra, ZIP64_EXTRA);
    put16(extra, 24);
    put64(extra, entry.size);
    put64(extra, entry.compressed);
    put64(extra, entry.offset);
  }
  auto field = [wide_record](std::uint64_t value) {
    return wide_record ? WIDE_MARK : static_cast<std::uint32_t>(value);
  };
  const std::uint16_t version = wide_record ? ZIP64_VERSION : VERSION;
  std::string record;
  put32(record, 0x02014b50);
  put16(record, version);  // made by
  put16(record, version);  // needed
  put16(record, entry.wide_sizes ? HAS_DESCRIPTOR : 0);
  put16(record, DEFLATED);
  put16(record, DOS_TIME);
  put16(record, DOS_DATE);
  put32(record, entry.crc);
  put32(record, field(entry.compressed));
  put32(record, field(entry.size));
  put16(record, static_cast<std::uint16_t>(entry.name.size()));
  put16(record, static_cast<std::uint16_t>(extra.size()));
  put16(record, 0);  // comment
  put16(record, 0);  // disk
  put16(record, 0);  // internal attributes
  put32(record, 0);  // external attributes
  put32(record, field(entry.offset));
  record += entry.name;
  record += extra;
  return record;
}

std::string ZipWriter::end_records(std::uint64_t start, std::uint64_t size) const {
  const std::uint64_t count = entries_.size();
  std::string end;
  if (wide(start) || wide(size) || count >= MOST_ENTRIES) {
    put32(end, 0x06064b50);
    put64(end, ZIP64_END_SIZE);
    put16(end, ZIP64_VERSION);  // made by
    put16(end, ZIP64_VERSION);  // needed
    put32(end, 0);              // this disk
    put32(end, 0);              // the directory's disk
    put64(end, count);
    put64(end, count);
    put64(end, size);
    put64(end, start);
    put32(end, 0x07064b50);  // the locator of the record just written
    put32(end, 0);
    put64(end, start + size);
    put32(end, 1);  // disks
  }
  const auto entries16 = static_cast<std::uint16_t>(count >= MOST_ENTRIES ? MOST_ENTRIES : count);
  put32(end, 0x06054b50);
  put16(end, 0);
  put16(end, 0);
  put16(end, entries16);
  put16(end, entries16);
  put32(end, wide(size) ? WIDE_MARK : static_cast<std::uint32_t>(size));
  put32(end, wide(start) ? WIDE_MARK : static_cast<std::uint32_t>(start));
  put16(end, 0);
  return end;
}

void ZipWriter::commit() {
  std::string directory;
  for (const Entry& entry : entries_) directory += central_record(entry);
  const std::uint64_t start = position();
  buffer_ += directory;
  buffer_ += end_records(start, directory.size());
  flush_buffer();
  file_->commit();
}

}  // namespace torvelan::zip
