// The icon reader over arbitrary bytes: every image it returns lies inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ico_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::string_view image : torvelan::ico::png_images(bytes)) {
    if (image.data() < bytes.data() || image.data() + image.size() > bytes.data() + bytes.size()) std::abort();
  }
  return 0;
}
