// Any bytes as a receipt: the flattener either returns a record or throws ReceiptError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/flatten.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    torvelan::FieldRecord record = torvelan::flatten_xml_bytes(std::string_view(reinterpret_cast<const char*>(data),
                                                                                size));
    for (const auto& [key, value] : record.entries()) {
      if (record.find(key) == nullptr) __builtin_trap();  // every stored key must be found again
    }
  } catch (const torvelan::ReceiptError&) {
  }
  return 0;
}
