// Decimal integers as outside texts write them: white space around, an optional sign, any length.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace torvelan::update {

struct DecimalInteger {
  bool negative = false;  // never set for zero
  std::string digits;     // without leading zeros; "0" for zero
  std::strong_ordering operator<=>(const DecimalInteger& other) const;
  bool operator==(const DecimalInteger&) const = default;
};

// " +007 " -> 7. Nothing but white space (the trim set of text/trim.hpp), then an optional "+" or
// "-", then one or more of 0-9, then white space; anything else is nullopt.
std::optional<DecimalInteger> parse_decimal_integer(std::string_view text);

// The nearest double.
double to_double(const DecimalInteger& number);

// The magnitude divided by divisor, the remainder dropped, as decimal digits: 1,000,000 / 1024 is "976".
std::string quotient_digits(const DecimalInteger& number, unsigned divisor);

}  // namespace torvelan::update
