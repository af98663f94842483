// Strict UTF-8, as the version reply must be encoded.
#pragma once

#include <string_view>

namespace torvelan::update {

// False for any byte sequence a strict decoder refuses: stray continuation bytes, truncated or
// overlong sequences, surrogates, code points above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

}  // namespace torvelan::update
