/*
 * Folds the bytes in from the last, so the first one lands least significant.
 */
#include "platform/little_endian.hpp"

namespace torvelan {

std::uint64_t little_endian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace torvelan
