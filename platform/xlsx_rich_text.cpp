#include "platform/xlsx_rich_text.hpp"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/xlsx_reader.hpp"
#include "text/utf8.hpp"

namespace torvelan::xlsx {
namespace {

// The code of the escape "_xHHHH_" at the start of text, if one stands there.
std::optional<char32_t> escape_at(std::string_view text) {
  if (text.size() < 7 || !text.starts_with("_x") || text[6] != '_') return std::nullopt;
  for (char c : text.substr(2, 4))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  std::uint32_t code = 0;
  std::from_chars(text.data() + 2, text.data() + 6, code, 16);
  return code;
}

constexpr bool is_high_surrogate(char32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

// Decodes _xHHHH_ (a character by its UTF-16 unit, as the format escapes control characters); two
// escapes that make a surrogate pair are the one character they encode.
std::string decode_escapes(std::string_view text) {
  constexpr std::size_t ESCAPE = 7;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::optional<char32_t> code = escape_at(text.substr(i));
    if (code && is_high_surrogate(*code)) {
      std::optional<char32_t> low = escape_at(text.substr(i + ESCAPE));
      if (low && is_low_surrogate(*low)) {
        text::append_utf8(out, 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00));
        i += 2 * ESCAPE;
        continue;
      }
    }
    // A lone surrogate half is no character; it stays as written.
    if (code && !is_high_surrogate(*code) && !is_low_surrogate(*code)) {
      text::append_utf8(out, *code);
      i += ESCAPE;
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

void StringItemText::start(std::string_view name) {
  if (name == "rPh")
    ++phonetic_depth_;
  else if (name == "t" && phonetic_depth_ == 0)
    in_text_ = true;
}

void StringItemText::end(std::string_view name) {
  if (name == "rPh")
    --phonetic_depth_;
  else if (name == "t")
    in_text_ = false;
}

void StringItemText::text(std::string_view chunk) {
  if (!in_text_) return;
  if (text_.size() + chunk.size() > MAX_CELL_TEXT) {
    throw XlsxError("a cell text is longer than " + std::to_string(MAX_CELL_TEXT) + " bytes");
  }
  text_ += chunk;
}

std::string StringItemText::take() {
  std::string decoded = decode_escapes(text_);
  text_.clear();
  phonetic_depth_ = 0;
  in_text_ = false;
  return decoded;
}

}  // namespace torvelan::xlsx
