#include <limits>

#include <unicode/utf8.h>

#include "engine/text.hpp"

namespace torvelan {

std::string excel_column_letter(long long index_1_based) {
  std::string letters;
  for (long long n = index_1_based; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters;
}

std::uint64_t excel_letter_to_index(std::string_view letters) {
  constexpr auto MAX = static_cast<__int128>(std::numeric_limits<std::uint64_t>::max());
  __int128 total = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(letters.data());
  auto length = static_cast<std::int64_t>(letters.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    // Clamped at every step: a long text stays larger than any catalogue instead of wrapping, and
    // characters below "A" cannot drive the total negative.
    total = total * 26 + (c - 64);
    if (total > MAX) total = MAX;
    if (total < 0) total = 0;
  }
  return static_cast<std::uint64_t>(total);
}

}  // namespace torvelan
