/*
 * Locates the CheckSum field, the certificate-table directory entry and the certificate table of a
 * PE image, and nothing more. read_pe_image fills a PeImage that digested_ranges and
 * signature_bytes then work from: the first lists the signed bytes, and the second cuts the PKCS#7
 * bytes out of the table. Every header read goes through read_le, which throws Refusal rather than
 * read past the file.
 */
#include "platform/pe_image.hpp"

#include "platform/codesign_refusal.hpp"
#include "platform/little_endian.hpp"

namespace torvelan::codesign {
namespace {

// Where the fields we need sit in the optional header, by its kind (its first two bytes).
struct OptionalHeaderKind {
  std::uint16_t magic;
  // Offsets from the optional header's start: the data-directory count and the first directory
  // entry.
  std::uint64_t directory_count_field;
  std::uint64_t directories;
};
constexpr OptionalHeaderKind OPTIONAL_HEADER_KINDS[] = {
    {0x10b, 92, 96},    // PE32
    {0x20b, 108, 112},  // PE32+
};
constexpr std::uint64_t CHECKSUM_FIELD = 64;
constexpr std::uint64_t DIRECTORY_ENTRY_SIZE = 8;
constexpr std::uint64_t CERTIFICATE_DIRECTORY = 4;
constexpr std::uint64_t CERTIFICATE_HEADER_SIZE = 8;  // length, revision, type
constexpr std::uint16_t CERTIFICATE_REVISION = 0x0200;
constexpr std::uint16_t CERTIFICATE_TYPE_PKCS_SIGNED_DATA = 0x0002;

// Checks offset against the size before subtracting, so an offset read from the file cannot make
// the bound wrap round.
std::uint64_t read_le(std::string_view file, std::uint64_t offset, int bytes) {
  if (offset > file.size() || file.size() - offset < static_cast<std::uint64_t>(bytes))
    throw Refusal("the file is too short for a PE image");
  return little_endian(file.substr(offset, static_cast<std::size_t>(bytes)));
}
std::uint16_t u16(std::string_view file, std::uint64_t offset) {
  return static_cast<std::uint16_t>(read_le(file, offset, 2));
}
std::uint32_t u32(std::string_view file, std::uint64_t offset) {
  return static_cast<std::uint32_t>(read_le(file, offset, 4));
}

const OptionalHeaderKind& optional_header_kind(std::uint16_t magic) {
  for (const auto& kind : OPTIONAL_HEADER_KINDS)
    if (kind.magic == magic) return kind;
  throw Refusal("the PE optional header is of an unknown kind");
}

}  // namespace

PeImage read_pe_image(std::string_view file) {
  if (file.substr(0, 2) != "MZ") throw Refusal("the file does not start with MZ");
  const std::uint64_t pe_header = u32(file, 0x3C);
  if (read_le(file, pe_header, 4) != 0x00004550) throw Refusal("the file has no PE header");
  const std::uint64_t optional_header_size = u16(file, pe_header + 20);
  // The optional header follows the 4-byte signature and the 20-byte file header, whose field at
  // 20 holds the optional header's size.
  const std::uint64_t optional_header = pe_header + 24;
  const auto& kind = optional_header_kind(u16(file, optional_header));

  PeImage image;
  image.checksum_offset = optional_header + CHECKSUM_FIELD;
  image.certificate_entry_offset = optional_header + kind.directories + CERTIFICATE_DIRECTORY * DIRECTORY_ENTRY_SIZE;
  // Entry 4 exists only when the count exceeds 4 and the entry lies inside the declared optional
  // header: a PE32 optional header at 0x98 puts it at 0x118, which needs a declared size of at
  // least 136.
  if (u32(file, optional_header + kind.directory_count_field) <= CERTIFICATE_DIRECTORY ||
      image.certificate_entry_offset + DIRECTORY_ENTRY_SIZE > optional_header + optional_header_size)
    throw Refusal("the PE image has no certificate-table entry");

  const std::uint64_t table_offset = u32(file, image.certificate_entry_offset);
  const std::uint64_t table_size = u32(file, image.certificate_entry_offset + 4);
  if (table_size == 0) {
    // An unsigned file gets an empty table at its end, so the last digested range runs to the
    // file's end.
    image.certificate_table = {file.size(), 0};
    return image;
  }
  // Anything past the table would be outside the signed bytes; a table inside the headers would
  // overlap the fields the digest skips.
  if (table_offset < image.certificate_entry_offset + DIRECTORY_ENTRY_SIZE || table_offset + table_size != file.size())
    throw Refusal("the certificate table does not end the file");
  image.certificate_table = {table_offset, table_size};
  return image;
}

std::array<ByteRange, 3> digested_ranges(const PeImage& image) {
  // Example: CheckSum at 0xD8 and the entry at 0x118 give {0, 0xD8}, {0xDC, 0x3C} and {0x120,
  // table offset − 0x120}; the subtractions rely on read_pe_image having placed the table after
  // the entry.
  const std::uint64_t after_checksum = image.checksum_offset + 4;
  const std::uint64_t after_entry = image.certificate_entry_offset + DIRECTORY_ENTRY_SIZE;
  return {{{0, image.checksum_offset},
           {after_checksum, image.certificate_entry_offset - after_checksum},
           {after_entry, image.certificate_table.offset - after_entry}}};
}

std::string_view signature_bytes(std::string_view file, const PeImage& image) {
  const ByteRange table = image.certificate_table;
  if (table.size == 0) throw Refusal("the file has no signature");
  // The length counts the 8-byte header: a length of 1001 rounds up to 1008, which must then be
  // the table's size.
  const std::uint64_t length = u32(file, table.offset);
  // One entry, padded to eight bytes, fills the whole table: a second one would be unchecked.
  if (length <= CERTIFICATE_HEADER_SIZE || (length + 7) / 8 * 8 != table.size)
    throw Refusal("the certificate table does not hold exactly one signature");
  if (u16(file, table.offset + 4) != CERTIFICATE_REVISION ||
      u16(file, table.offset + 6) != CERTIFICATE_TYPE_PKCS_SIGNED_DATA)
    throw Refusal("the certificate table holds no PKCS#7 signature");
  // Takes everything after the header up to the table's end, padding included.
  return file.substr(table.offset + CERTIFICATE_HEADER_SIZE, table.size - CERTIFICATE_HEADER_SIZE);
}

}  // namespace torvelan::codesign
