#include "platform/xlsx_rich_text.hpp"

#include <cctype>
#include <charconv>

#include "platform/xlsx_reader.hpp"

namespace torvelan::xlsx {
namespace {

void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool is_hex(std::string_view text) {
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Decodes _xHHHH_ (a character by its hexadecimal code, as the format escapes control characters).
std::string decode_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view rest = text.substr(i);
    if (rest.size() >= 7 && rest.starts_with("_x") && rest[6] == '_' && is_hex(rest.substr(2, 4))) {
      std::uint32_t code = 0;
      std::from_chars(rest.data() + 2, rest.data() + 6, code, 16);
      // A lone surrogate half is no character; it stays as written.
      if (code < 0xD800 || code > 0xDFFF) {
        append_utf8(out, code);
        i += 6;
        continue;
      }
    }
    out += text[i];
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
