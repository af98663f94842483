/*
 * Parses dotted version text into its decimal parts and orders two parsed versions part by part.
 */
#include "update/version_compare.hpp"

#include <algorithm>

#include "text/trim.hpp"

namespace torvelan::update {

std::optional<Version> _parse_version(std::string_view text) {
  text = text::trim_view(text);
  Version version;
  for (std::size_t start = 0;;) {
    auto dot = text.find('.', start);
    // For "2.5", the first pass takes "2" up to the dot and the second takes "5" to the end.
    auto part = parse_decimal_integer(text.substr(start, dot == text.npos ? text.npos : dot - start));
    if (!part) return std::nullopt;
    version.push_back(std::move(*part));
    if (dot == text.npos) return version;
    start = dot + 1;
  }
}

bool is_newer(const Version& candidate, const Version& current) {
  // 1.2 against 1.10 compares 2 with 10, so 1.2 is not newer.
  return std::lexicographical_compare_three_way(candidate.begin(), candidate.end(), current.begin(), current.end()) > 0;
}

}  // namespace torvelan::update
