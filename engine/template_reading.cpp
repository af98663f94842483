// Reading a MappingTemplate strictly: the JSON reader decides what is valid and words the fault,
// and gives each member's value as written.
#include <stdexcept>

#include "engine/templates.hpp"
#include "platform/file_reader.hpp"
#include "platform/json_members.hpp"

namespace torvelan {

std::optional<std::vector<TemplateMember>> parse_template(std::string_view bytes) {
  std::optional<std::vector<json_text::Member>> read;
  try {
    read = json_text::object_members(bytes);
  } catch (const json_text::InvalidJson& fault) {
    throw TemplateError(fault.what());
  }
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
