// Numbers as Windows file formats store them: least significant byte first.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvelan {

// The unsigned number that bytes hold, least significant byte first; bytes holds at most 8.
// The caller checks that the field lies inside its file. Never throws.
std::uint64_t little_endian(std::string_view bytes);

}  // namespace torvelan
