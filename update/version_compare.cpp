#include "update/version_compare.hpp"

#include <algorithm>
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

std::string_view strip_white_space(std::string_view text) {
  auto starts = [&](std::string_view space) { return text.starts_with(space); };
  auto ends = [&](std::string_view space) { return text.ends_with(space); };
  for (const std::string_view* found; (found = std::find_if(std::begin(kWhiteSpace), std::end(kWhiteSpace), starts)) !=
                                      std::end(kWhiteSpace);) {
    text.remove_prefix(found->size());
  }
  for (const std::string_view* found; (found = std::find_if(std::begin(kWhiteSpace), std::end(kWhiteSpace), ends)) !=
                                      std::end(kWhiteSpace);) {
    text.remove_suffix(found->size());
  }
  return text;
}

std::optional<VersionPart> parse_part(std::string_view text) {
  text = strip_white_space(text);
  VersionPart part;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    part.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  auto first_nonzero = text.find_first_not_of('0');
  part.digits = first_nonzero == text.npos ? "0" : std::string(text.substr(first_nonzero));
  if (part.digits == "0") part.negative = false;
  return part;
}

}  // namespace

std::strong_ordering VersionPart::operator<=>(const VersionPart& other) const {
  if (negative != other.negative) return negative ? std::strong_ordering::less : std::strong_ordering::greater;
  // Without leading zeros, a longer run of digits is the larger magnitude.
  auto magnitude = digits.size() != other.digits.size() ? digits.size() <=> other.digits.size()
                                                        : digits.compare(other.digits) <=> 0;
  return negative ? 0 <=> magnitude : magnitude;
}

std::optional<Version> _parse_version(std::string_view text) {
  text = strip_white_space(text);
  Version version;
  for (std::size_t start = 0;;) {
    auto dot = text.find('.', start);
    auto part = parse_part(text.substr(start, dot == text.npos ? text.npos : dot - start));
    if (!part) return std::nullopt;
    version.push_back(std::move(*part));
    if (dot == text.npos) return version;
    start = dot + 1;
  }
}

bool is_newer(const Version& candidate, const Version& current) {
  return std::lexicographical_compare_three_way(candidate.begin(), candidate.end(), current.begin(), current.end()) > 0;
}

}  // namespace torvelan::update
