// Spreadsheet column letters: the bijective base-26 numbering, A = 1, Z = 26, AA = 27.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvelan::text {

// 1 -> "A", 27 -> "AA"; empty for 0 or less. Any thread; never throws but for memory.
std::string excel_column_letter(long long index_1_based);

// "A" -> 1, "AA" -> 27, each character counting its code point minus 64, with neither case nor
// letters checked ("a" counts 33); ill-formed UTF-8 counts as U+FFFD. Saturates at UINT64_MAX
// instead of wrapping and never goes below 0. Any thread; never throws.
std::uint64_t excel_letter_to_index(std::string_view letters);

}  // namespace torvelan::text
