// Whether a text is strict JSON, with nlohmann's wording for the first fault.
#pragma once

#include <string_view>

namespace torvelan::json_text {

// Throws InvalidJson unless the text is one JSON value in UTF-8, white space around it allowed.
// A number is valid whatever its size; a NUL byte is refused wherever it stands.
void check_json(std::string_view text);

}  // namespace torvelan::json_text
