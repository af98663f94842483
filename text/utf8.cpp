/*
 * Decodes and encodes UTF-8 strictly. decode_utf8 reads one character and its byte count, and
 * is_valid_utf8 walks a text with it one character at a time. append_utf8 writes a code point
 * back, turning what UTF-8 cannot hold into REPLACEMENT_CHARACTER.
 */
#include "text/utf8.hpp"

namespace torvelan::text {

Utf8Char decode_utf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length;
  char32_t code;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return {REPLACEMENT_CHARACTER, 1, false};
  }
  // The increment resets the range to 80-BF, so the narrowed limits apply only to the second byte.
  for (std::size_t i = 1; i < length; ++i, low = 0x80, high = 0xBF) {
    // The length returned is the bytes read so far: E2 82 41 stops at 41 and takes two bytes, and
    // E0 80 takes one, since 80 is below A0.
    if (i == bytes.size() || byte(i) < low || byte(i) > high) return {REPLACEMENT_CHARACTER, i, false};
    // Each byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  return {code, length, true};
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Char c = decode_utf8(bytes);
    if (!c.valid) return false;
    bytes.remove_prefix(c.length);
  }
  return true;
}

void append_utf8(std::string& out, char32_t code) {
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = REPLACEMENT_CHARACTER;
  auto byte = [&](char32_t bits) { out += static_cast<char>(bits); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | code >> 6);
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | code >> 12);
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | code >> 18);
    byte(0x80 | (code >> 12 & 0x3F));
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

}  // namespace torvelan::text
