// The program's one trimming rule, wherever a text is trimmed.
#pragma once

#include <string>
#include <string_view>

namespace torvelan::text {

// Removes the trim set (ASCII controls 09-0D, 1C-1F, blank, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000) at both ends, and nothing else: a zero-width space or a
// byte-order mark stays, and ill-formed UTF-8 is never taken for a member. Any thread; never throws.
std::string_view trim_view(std::string_view text);
std::string trim(std::string_view text);

}  // namespace torvelan::text
