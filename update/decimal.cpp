#include "update/decimal.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace torvelan::update {
namespace {

// Every Unicode white-space character, as UTF-8.
constexpr std::string_view kWhiteSpace[] = {
    "\t", "\n", "\v", "\f", "\r", "\x1c", "\x1d", "\x1e", "\x1f", " ",
    "\xc2\x85", "\xc2\xa0", "\xe1\x9a\x80",
    "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85",
    "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a",
    "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80"};

template <typename Matches>
const std::string_view* white_space_where(Matches matches) {
  const std::string_view* found = std::find_if(std::begin(kWhiteSpace), std::end(kWhiteSpace), matches);
  return found == std::end(kWhiteSpace) ? nullptr : found;
}

}  // namespace

std::string_view strip_white_space(std::string_view text) {
  while (auto* space = white_space_where([&](std::string_view s) { return text.starts_with(s); })) {
    text.remove_prefix(space->size());
  }
  while (auto* space = white_space_where([&](std::string_view s) { return text.ends_with(s); })) {
    text.remove_suffix(space->size());
  }
  return text;
}

std::optional<DecimalInteger> parse_decimal_integer(std::string_view text) {
  text = strip_white_space(text);
  DecimalInteger number;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    number.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  auto first_nonzero = text.find_first_not_of('0');
  number.digits = first_nonzero == text.npos ? "0" : std::string(text.substr(first_nonzero));
  if (number.digits == "0") number.negative = false;
  return number;
}

double to_double(const DecimalInteger& number) {
  // Only digits and a sign: nothing for the locale to read differently.
  return std::strtod(((number.negative ? "-" : "") + number.digits).c_str(), nullptr);
}

std::string quotient_digits(const DecimalInteger& number, unsigned divisor) {
  std::string quotient;
  unsigned long long remainder = 0;
  for (char digit : number.digits) {
    remainder = remainder * 10 + static_cast<unsigned>(digit - '0');
    if (!quotient.empty() || remainder >= divisor) quotient += static_cast<char>('0' + remainder / divisor);
    remainder %= divisor;
  }
  return quotient.empty() ? "0" : quotient;
}

std::strong_ordering DecimalInteger::operator<=>(const DecimalInteger& other) const {
  if (negative != other.negative) return negative ? std::strong_ordering::less : std::strong_ordering::greater;
  // Without leading zeros, a longer run of digits is the larger magnitude.
  auto magnitude = digits.size() != other.digits.size() ? digits.size() <=> other.digits.size()
                                                        : digits.compare(other.digits) <=> 0;
  return negative ? 0 <=> magnitude : magnitude;
}

}  // namespace torvelan::update
