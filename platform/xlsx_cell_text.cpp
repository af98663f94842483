#include "platform/xlsx_cell_text.hpp"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "text/utf8.hpp"

namespace torvelan::xlsx {
namespace {

// The whole characters of text that fit in MAX_CELL_UNITS.
std::string_view cut(std::string_view text) {
  if (text.size() <= MAX_CELL_UNITS) return text;  // a unit takes at least one byte
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const text::Utf8Char c = text::decode_utf8(text.substr(at));
    units += text::utf16_length(c.code);
    if (units > MAX_CELL_UNITS) return text.substr(0, at);
    at += c.length;
  }
  return text;
}

// What a text element holds as it is: XML's characters, less the carriage return, which a parser
// turns into a line feed.
bool passes_raw(char32_t code) {
  if (code < 0x20) return code == '\t' || code == '\n';
  return code < 0xD800 || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Most of a payroll text: a character that passes as it is, told by its one byte.
bool is_plain_ascii(char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '&' && byte != '<' && byte != '>' && byte != '_';
}

// A reader takes "_xHHHH_" in a text as an escaped character.
bool starts_escape(std::string_view text, std::size_t at) {
  if (at + 7 > text.size() || text[at + 1] != 'x' || text[at + 6] != '_') return false;
  for (std::size_t i = at + 2; i < at + 6; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// A blank at either end is lost unless the element says to keep it.
bool needs_preserve(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !text.empty() && (blank(text.front()) || blank(text.back()));
}

}  // namespace

std::string number_text(double value) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

void append_xml(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

void append_cell_text(std::string& out, std::string_view text) {
  text = cut(text);
  out += needs_preserve(text) ? "<is><t xml:space=\"preserve\">" : "<is><t>";
  std::size_t plain = 0;  // start of the run not yet appended
  for (std::size_t at = 0; at < text.size();) {
    if (is_plain_ascii(text[at])) {
      ++at;
      continue;
    }
    const text::Utf8Char c = text::decode_utf8(text.substr(at));
    const bool raw = c.valid && passes_raw(c.code);
    const bool lookalike = c.code == '_' && starts_escape(text, at);
    const bool markup = c.code == '&' || c.code == '<' || c.code == '>';
    if (raw && !lookalike && !markup) {
      at += c.length;
      continue;
    }
    out.append(text, plain, at - plain);
    if (!c.valid) {
      text::append_utf8(out, text::REPLACEMENT_CHARACTER);
    } else if (!raw) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "_x%04X_", static_cast<unsigned>(c.code));
      out += escape;
    } else if (lookalike) {
      out += "_x005F_";
    } else {
      append_xml(out, text.substr(at, 1));
    }
    at += c.length;
    plain = at;
  }
  out.append(text, plain, text.size() - plain);
  out += "</t></is>";
}

}  // namespace torvelan::xlsx
