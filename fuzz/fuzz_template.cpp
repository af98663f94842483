// A hostile template file: parse_template must refuse or read it, never crash or hang, and what it
// reads must write out and read back as the same members.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/templates.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    auto members = torvelan::parse_template(bytes);
    if (members && torvelan::parse_template(torvelan::template_text(*members)) != members) std::abort();
  } catch (const torvelan::TemplateError&) {
  }
  return 0;
}
