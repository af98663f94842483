// UTF-8 as the program reads it: strict, with the replacement character for what is ill-formed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvelan::text {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// True for the bytes 80-BF, which go on a character and never start one.
constexpr bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

struct Utf8Char {
  char32_t code = REPLACEMENT_CHARACTER;  // REPLACEMENT_CHARACTER when not valid
  std::size_t length = 0;                 // bytes taken; 0 only for empty text
  bool valid = false;
};

// The character that bytes start with. Ill-formed bytes give REPLACEMENT_CHARACTER and take the
// longest start of a well-formed sequence they hold, at least one byte, as ICU and the Unicode
// standard's practice do; overlong forms, surrogates and code points past U+10FFFF are ill-formed.
Utf8Char decode_utf8(std::string_view bytes);

// False for any byte sequence decode_utf8 finds ill-formed anywhere.
bool is_valid_utf8(std::string_view bytes);

// Appends code in UTF-8. A surrogate or a code point past U+10FFFF, which UTF-8 cannot hold, appends
// REPLACEMENT_CHARACTER.
void append_utf8(std::string& out, char32_t code);

// The UTF-16 units code takes, as Windows programs count text: two beyond U+FFFF, else one.
constexpr std::size_t utf16_length(char32_t code) { return code > 0xFFFF ? 2 : 1; }

}  // namespace torvelan::text
