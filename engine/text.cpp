#include "engine/text.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>

namespace torvelan {
namespace {

struct CodeRange {
  char32_t first, last;
};

// The program's one trim set.
constexpr CodeRange TRIM_SET[] = {
    {0x09, 0x0D}, {0x1C, 0x20}, {0x85, 0x85}, {0xA0, 0xA0}, {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

bool in_trim_set(char32_t c) {
  for (const auto& range : TRIM_SET) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Byte length of the trim-set character that text starts with, or 0. Every member of the set
// is 1 to 3 bytes long in UTF-8, so longer or ill-formed sequences never match.
std::size_t trim_char_at_front(std::string_view text) {
  if (text.empty()) return 0;
  auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) return in_trim_set(b0) ? 1 : 0;
  if ((b0 & 0xE0) == 0xC0 && text.size() >= 2 && is_continuation(text[1])) {
    char32_t c = (b0 & 0x1Fu) << 6 | (text[1] & 0x3Fu);
    return c >= 0x80 && in_trim_set(c) ? 2 : 0;  // an overlong form is no character
  }
  if ((b0 & 0xF0) == 0xE0 && text.size() >= 3 && is_continuation(text[1]) && is_continuation(text[2])) {
    char32_t c = (b0 & 0x0Fu) << 12 | (text[1] & 0x3Fu) << 6 | (text[2] & 0x3Fu);
    return c >= 0x800 && in_trim_set(c) ? 3 : 0;
  }
  return 0;
}

// Byte length of the trim-set character that text ends with, or 0.
std::size_t trim_char_at_back(std::string_view text) {
  for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    if (trim_char_at_front(text.substr(text.size() - length)) == length) return length;
  }
  return 0;
}

bool is_ascii_letter_or_digit(UChar32 c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool is_filename_separator(char c) {
  switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string_view trim_view(std::string_view text) {
  while (std::size_t n = trim_char_at_front(text)) text.remove_prefix(n);
  while (std::size_t n = trim_char_at_back(text)) text.remove_suffix(n);
  return text;
}

std::string trim(std::string_view text) { return std::string(trim_view(text)); }

std::string normalize_text(std::string_view value) {
  std::string_view trimmed = trim_view(value);
  auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(trimmed.data(), static_cast<int32_t>(trimmed.size())));
  text.toLower(icu::Locale::getRoot());
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_SUCCESS(status)) text = nfd->normalize(text, status);
  std::string out;
  bool pending_blank = false;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    UChar32 c = text.char32At(i);
    if (u_charType(c) == U_NON_SPACING_MARK) continue;
    if (!is_ascii_letter_or_digit(c)) {
      pending_blank = true;
      continue;
    }
    if (pending_blank && !out.empty()) out += ' ';
    pending_blank = false;
    out += static_cast<char>(c);
  }
  return out;
}

std::string sanitize_filename(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!is_filename_separator(name[i])) {
      out += name[i];
    } else if (i == 0 || !is_filename_separator(name[i - 1])) {
      out += '_';
    }
  }
  std::string cleaned = trim(out);
  return cleaned.empty() ? "resultado_nomina" : cleaned;
}

}  // namespace torvelan
