#include "text/trim.hpp"

#include "text/utf8.hpp"

namespace torvelan::text {
namespace {

struct CodeRange {
  char32_t first, last;
};

constexpr CodeRange TRIM_SET[] = {
    {0x09, 0x0D},     {0x1C, 0x20},     {0x85, 0x85},     {0xA0, 0xA0},     {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};
// Every member is 1 to 3 bytes long in UTF-8.
constexpr std::size_t LONGEST_MEMBER = 3;

bool in_trim_set(char32_t c) {
  for (const auto& range : TRIM_SET) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

// Byte length of the trim-set character that text starts with, or 0.
std::size_t trim_char_at_front(std::string_view text) {
  const Utf8Char c = decode_utf8(text);
  return c.valid && in_trim_set(c.code) ? c.length : 0;
}

// Byte length of the trim-set character that text ends with, or 0.
std::size_t trim_char_at_back(std::string_view text) {
  for (std::size_t length = 1; length <= LONGEST_MEMBER && length <= text.size(); ++length) {
    if (trim_char_at_front(text.substr(text.size() - length)) == length) return length;
  }
  return 0;
}

}  // namespace

std::string_view trim_view(std::string_view text) {
  while (std::size_t n = trim_char_at_front(text)) text.remove_prefix(n);
  while (std::size_t n = trim_char_at_back(text)) text.remove_suffix(n);
  return text;
}

std::string trim(std::string_view text) { return std::string(trim_view(text)); }

}  // namespace torvelan::text
