/*
 * Signed decimal integers of any length, held as digit strings. parse_decimal_integer leaves no
 * leading zeros and no negative zero, so == compares fields directly and <=> can order by sign,
 * then by length, then by text. quotient_digits divides without converting to a machine integer.
 */
#include "update/decimal.hpp"

#include <algorithm>
#include <cstdlib>

#include "text/trim.hpp"

namespace torvelan::update {

std::optional<DecimalInteger> parse_decimal_integer(std::string_view text) {
  text = text::trim_view(text);
  DecimalInteger number;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    number.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The empty case covers both "" and a lone sign such as "+".
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  auto first_nonzero = text.find_first_not_of('0');
  // "007" gives "7", and "000" gives "0".
  number.digits = first_nonzero == text.npos ? "0" : std::string(text.substr(first_nonzero));
  // "-0" becomes plain zero so that it equals "0".
  if (number.digits == "0") number.negative = false;
  return number;
}

double to_double(const DecimalInteger& number) {
  // Only digits and a sign: nothing for the locale to read differently.
  return std::strtod(((number.negative ? "-" : "") + number.digits).c_str(), nullptr);
}

// Long division, one digit at a time; the remainder stays below divisor, and quotient digits start
// at the first nonzero one. For 5000 / 1024, 5, 50 and 500 add nothing, then 5000 gives "4". The
// sign is ignored.
std::string quotient_digits(const DecimalInteger& number, unsigned divisor) {
  std::string quotient;
  unsigned long long remainder = 0;
  for (char digit : number.digits) {
    remainder = remainder * 10 + static_cast<unsigned>(digit - '0');
    if (!quotient.empty() || remainder >= divisor) quotient += static_cast<char>('0' + remainder / divisor);
    remainder %= divisor;
  }
  // A magnitude below divisor yields no digit and comes out as "0".
  return quotient.empty() ? "0" : quotient;
}

std::strong_ordering DecimalInteger::operator<=>(const DecimalInteger& other) const {
  if (negative != other.negative) return negative ? std::strong_ordering::less : std::strong_ordering::greater;
  // Without leading zeros, a longer run of digits is the larger magnitude.
  auto magnitude = digits.size() != other.digits.size() ? digits.size() <=> other.digits.size()
                                                        : digits.compare(other.digits) <=> 0;
  // Between two negatives the larger magnitude is the smaller number, so -12 < -3.
  return negative ? 0 <=> magnitude : magnitude;
}

}  // namespace torvelan::update
