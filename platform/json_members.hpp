// Reading the members of a JSON object strictly, each value kept as written: a number of any size
// is its text, never a value that could overflow.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torvelan::json_text {

struct Member {
  std::string name;
  std::string value;       // a string's decoded characters; any other value's JSON text as written
  bool is_string = false;  // whether the value is a JSON string
};

// Text that is not one strict JSON value in UTF-8; what() is the JSON reader's description.
class InvalidJson : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The members of the text's one object in text order, a repeated name once at its first place with
// its last value; nullopt when the text is valid JSON but not an object. A byte-order mark, bytes
// that are not UTF-8, a NUL byte, anything after the value and every other fault throw InvalidJson.
std::optional<std::vector<Member>> object_members(std::string_view text);

}  // namespace torvelan::json_text
