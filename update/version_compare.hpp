// Dotted version texts and their order.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvelan::update {

// One decimal integer of a version, of any length: the sign and the digits without leading zeros.
struct VersionPart {
  bool negative = false;  // never set for zero
  std::string digits;     // "0" for zero
  std::strong_ordering operator<=>(const VersionPart& other) const;
  bool operator==(const VersionPart&) const = default;
};
using Version = std::vector<VersionPart>;

// "01.0.07" -> 1, 0, 7. White space is removed at both ends of the text and allowed around each
// part; a part is an optional sign and one or more decimal digits. Anything else is nullopt.
std::optional<Version> _parse_version(std::string_view text);

// Element by element; when one is the beginning of the other, the longer is newer.
bool is_newer(const Version& candidate, const Version& current);

}  // namespace torvelan::update
