#include "text/column_letters.hpp"

#include <limits>

#include "text/utf8.hpp"

namespace torvelan::text {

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
  while (!letters.empty()) {
    const Utf8Char c = decode_utf8(letters);
    letters.remove_prefix(c.length);
    // Clamped at every step: a long text stays larger than any catalogue instead of wrapping, and
    // characters below "A" cannot drive the total negative.
    if (c.code >= 64) {
      auto digit = static_cast<std::uint64_t>(c.code - 64);
      total = total > (MAX - digit) / 26 ? MAX : total * 26 + digit;
    } else {
      auto below = static_cast<std::uint64_t>(64 - c.code);
      total = total > MAX / 26 ? MAX : (total * 26 < below ? 0 : total * 26 - below);
    }
  }
  return total;
}

}  // namespace torvelan::text
