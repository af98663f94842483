/*
 * Walks an ICO directory, a 6-byte header followed by 16-byte entries, and returns views into the
 * given bytes of each image that starts with the PNG signature; the views are valid only as long
 * as those bytes are.
 */
#include "platform/ico_reader.hpp"

#include <cstdint>

#include "platform/little_endian.hpp"

namespace torvelan::ico {
namespace {

constexpr std::string_view PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);
constexpr std::size_t HEADER_SIZE = 6;
constexpr std::size_t ENTRY_SIZE = 16;

}  // namespace

std::vector<std::string_view> png_images(std::string_view bytes) {
  std::vector<std::string_view> images;
  // ICONDIR: reserved 0, type 1 (icon), count.
  if (bytes.size() < HEADER_SIZE || little_endian(bytes.substr(0, 2)) != 0 || little_endian(bytes.substr(2, 2)) != 1)
    return images;
  const std::size_t count = little_endian(bytes.substr(4, 2));
  // The whole directory must fit in the data: a count of 3 needs at least 6 + 48 = 54 bytes.
  if (bytes.size() < HEADER_SIZE + count * ENTRY_SIZE) return images;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = HEADER_SIZE + i * ENTRY_SIZE;
    const std::size_t size = little_endian(bytes.substr(entry + 8, 4));
    const std::size_t offset = little_endian(bytes.substr(entry + 12, 4));
    if (offset > bytes.size() || size > bytes.size() - offset) continue;
    const std::string_view image = bytes.substr(offset, size);
    if (image.starts_with(PNG_SIGNATURE)) images.push_back(image);
  }
  return images;
}

}  // namespace torvelan::ico
