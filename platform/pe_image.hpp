// The parts of a PE image (Windows executable) that an Authenticode signature covers or carries.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace torvelan::codesign {

struct ByteRange {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct PeImage {
  std::uint64_t checksum_offset = 0;           // the optional header's CheckSum field (4 bytes)
  std::uint64_t certificate_entry_offset = 0;  // data directory 4, the certificate table (8 bytes)
  ByteRange certificate_table;                 // where that entry points; size 0 when unsigned
};

// Reads the headers of file; throws Refusal when it is not a PE image or its certificate table
// does not lie inside the file, after the headers, up to the file's very end.
PeImage read_pe_image(std::string_view file);

// The bytes the image digest covers, in file order: everything before the certificate table except
// the CheckSum field and the certificate-table entry, which signing itself changes.
std::array<ByteRange, 3> digested_ranges(const PeImage& image);

// The PKCS#7 bytes of the one signature the certificate table must hold; throws Refusal when the
// file is unsigned or the table holds anything else.
std::string_view signature_bytes(std::string_view file, const PeImage& image);

}  // namespace torvelan::codesign
