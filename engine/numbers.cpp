#include "engine/numbers.hpp"

#include <charconv>
#include <string_view>

namespace torvelan {
namespace {

// The fixed notation of to_chars works from the exact binary value and breaks ties to even,
// unlike anything that first multiplies by a power of ten.
std::string rounded(double value, int decimals) {
  char buffer[400];  // the largest double needs 309 digits before the point
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string grouped(std::string_view digits) {
  std::string sign;
  if (!digits.empty() && digits.front() == '-') {
    sign = "-";
    digits.remove_prefix(1);
  }
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return sign + out;
}

}  // namespace

std::string format_count(std::uint64_t count) { return grouped(std::to_string(count)); }

std::string format_rate(double rate) { return grouped(rounded(rate, 0)); }

std::string format_time_left(double seconds) { return rounded(seconds, 0); }

std::string format_elapsed(double seconds) { return rounded(seconds, 1); }

}  // namespace torvelan
