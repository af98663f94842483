/*
 * Writes and reads mapping templates as JSON. template_text builds the exact saved text with its
 * own string escaper, and write_template hands that text to an atomic file write. Reading turns
 * the JSON reader's members into heading and FieldKey pairs, and turns read and parse faults into
 * TemplateError.
 */
#include "engine/templates.hpp"

#include <stdexcept>

#include "platform/file_reader.hpp"
#include "platform/files.hpp"
#include "platform/json_members.hpp"

namespace torvelan {
namespace {

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += HEX[c >> 4];
          out += HEX[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string template_text(const std::vector<TemplateMember>& members) {
  std::string out = "{\r\n";
  for (std::size_t i = 0; i < members.size(); ++i) {
    out += "  ";
    append_json_string(out, members[i].first);
    out += ": ";
    append_json_string(out, members[i].second);
    // A comma ends every member but the last; an empty list gives just the opening line and the
    // closing brace.
    out += i + 1 < members.size() ? ",\r\n" : "\r\n";
  }
  out += "}";
  return out;
}

void write_template(const std::string& path, const std::vector<TemplateMember>& members) {
  files::atomic_write_file(path, template_text(members));
}

// Reading is strict: the JSON reader decides what is valid and words the fault, and gives each
// member's value as written.
std::optional<std::vector<TemplateMember>> parse_template(std::string_view bytes) {
  std::optional<std::vector<json_text::Member>> read;
  try {
    read = json_text::object_members(bytes);
  } catch (const json_text::InvalidJson& fault) {
    throw TemplateError(fault.what());
  }
  // Valid JSON that is not an object comes back as nullopt rather than as an error.
  if (!read) return std::nullopt;
  std::vector<TemplateMember> members;
  members.reserve(read->size());
  for (auto& member : *read) members.emplace_back(std::move(member.name), std::move(member.value));
  return members;
}

std::optional<std::vector<TemplateMember>> read_template(const std::string& path) {
  std::string bytes;
  try {
    bytes = files::read_regular_file(path);
  } catch (const std::runtime_error& fault) {  // the system's faults, and what is no regular file
    throw TemplateError(fault.what());
  }
  return parse_template(bytes);
}

}  // namespace torvelan
