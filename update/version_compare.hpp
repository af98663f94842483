// Dotted version texts and their order.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "update/decimal.hpp"

namespace torvelan::update {

using Version = std::vector<DecimalInteger>;

// "01.0.07" -> 1, 0, 7. White space is removed at both ends of the text and allowed around each
// part; every part, split at each ".", must be a decimal integer. Anything else is nullopt.
std::optional<Version> _parse_version(std::string_view text);

// Whether candidate comes after current: element by element by value, so "1.010" equals "1.10";
// when one is the beginning of the other, the longer is newer ("1.0" after "1").
bool is_newer(const Version& candidate, const Version& current);

}  // namespace torvelan::update
