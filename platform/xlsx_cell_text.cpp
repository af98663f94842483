#include "platform/xlsx_cell_text.hpp"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "text/utf8.hpp"

namespace torvelan::xlsx {
namespace {

// The first MAX_CELL_CHARS code points of text, never a piece of one.
std::string_view cut(std::string_view text) {
  if (text.size() <= MAX_CELL_CHARS) return text;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text::is_continuation_byte(text[at])) continue;
    if (chars++ == MAX_CELL_CHARS) return text.substr(0, at);
  }
  return text;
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
  for (std::size_t at = 0; at < text.size(); ++at) {
    auto byte = static_cast<unsigned char>(text[at]);
    bool control = byte < 0x20 && byte != '\t' && byte != '\n';
    bool special = byte == '&' || byte == '<' || byte == '>' || (byte == '_' && starts_escape(text, at));
    if (!control && !special) continue;
    out.append(text, plain, at - plain);
    plain = at + 1;
    if (control) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "_x%04X_", byte);
      out += escape;
    } else if (byte == '_') {
      out += "_x005F_";
    } else {
      append_xml(out, text.substr(at, 1));
    }
  }
  out.append(text, plain, text.size() - plain);
  out += "</t></is>";
}

}  // namespace torvelan::xlsx
