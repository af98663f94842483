// Any bytes as a layout workbook: the reader either reads row 1 or throws XlsxError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/xlsx_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto sheet = torvelan::xlsx::read_active_sheet_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)sheet.width_of_definition_at(1);
  } catch (const torvelan::xlsx::XlsxError&) {
  }
  return 0;
}
