// MappingTemplate files: one JSON object whose members map layout headings to FieldKeys.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvelan {

using TemplateMember = std::pair<std::string, std::string>;  // heading, FieldKey

// The exact text a save writes: "{", one member a line indented by two blanks, "}"; CR LF line ends,
// non-ASCII kept as UTF-8, nothing after the closing brace.
std::string template_text(const std::vector<TemplateMember>& members);

// Writes template_text to path through a replacing file, so a failure leaves any file there as it
// was and nothing beside it. Throws std::system_error.
void write_template(const std::string& path, const std::vector<TemplateMember>& members);

// A template that cannot be read: the file, its UTF-8 or its JSON; what() describes the fault.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The members of the text's one object in file order, a repeated name once at its first place with
// its last value; nullopt when the text is valid JSON but not an object. A string value enters
// decoded; any other value enters as its JSON text exactly as written, so a number of any size
// keeps its text. Throws TemplateError for a byte-order mark, invalid UTF-8 or invalid JSON.
std::optional<std::vector<TemplateMember>> parse_template(std::string_view bytes);

// The same over a file's contents. Throws TemplateError, also when the file cannot be read or is
// no regular file (a pipe, a device, a folder), which is refused without waiting on it.
std::optional<std::vector<TemplateMember>> read_template(const std::string& path);

}  // namespace torvelan
