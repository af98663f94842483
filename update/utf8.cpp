/*
 * Checks a byte string against strict UTF-8 in one left-to-right pass, using each lead byte to set
 * the sequence length and the allowed range of the second byte.
 */
#include "update/utf8.hpp"

namespace torvelan::update {

bool is_valid_utf8(std::string_view bytes) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned char lead = byte(i);
    std::size_t length;
    unsigned char low = 0x80, high = 0xbf;  // range of the second byte
    if (lead < 0x80) { ++i; continue; }
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      if (lead == 0xe0) low = 0xa0;   // overlong
      if (lead == 0xed) high = 0x9f;  // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      if (lead == 0xf0) low = 0x90;   // overlong
      if (lead == 0xf4) high = 0x8f;  // above U+10FFFF
    } else {
      // Bytes 80-BF cannot lead a sequence, and C0, C1 and F5-FF only begin overlong or
      // out-of-range sequences.
      return false;
    }
    // Example: ED A0 80 fails here, since A0 is above 9F, the limit that keeps surrogates out.
    if (i + length > bytes.size() || byte(i + 1) < low || byte(i + 1) > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace torvelan::update
