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
  constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t total = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(letters.data());
  auto length = static_cast<std::int64_t>(letters.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    // Clamped at every step: a long text stays larger than any catalogue instead of wrapping, and
    // characters below "A" cannot drive the total negative.
    if (c >= 64) {
      auto digit = static_cast<std::uint64_t>(c - 64);
      total = total > (MAX - digit) / 26 ? MAX : total * 26 + digit;
    } else {
      auto below = static_cast<std::uint64_t>(64 - c);
      total = total > MAX / 26 ? MAX : (total * 26 < below ? 0 : total * 26 - below);
    }
  }
  return total;
}

}  // namespace torvelan
