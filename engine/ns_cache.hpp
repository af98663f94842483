// The flattener's view of _ns_cache: FieldKeys by the parser's own name text, so that a name met
// before costs one lookup and no allocation.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvelan::ns_cache {

// Expat's names in namespace mode: "uri}local", or "local" for a name in no namespace.
constexpr char PARSER_SEPARATOR = '}';

struct TransparentHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <typename Value>
using StringMap = std::unordered_map<std::string, Value, TransparentHash, std::equal_to<>>;

// The keys of one element name: P#text, and P@A for each attribute name met on it.
class ElementKeys {
 public:
  explicit ElementKeys(const std::string& prefixed);
  const std::string& text_key() const { return text_key_; }
  // position: the attribute's place in its start tag, a hint, since a name's attributes tend to
  // come in the same order every time.
  const std::string& attribute_key(std::string_view parser_name, std::size_t position);

 private:
  using Attribute = StringMap<std::string>::value_type;
  const std::string& prefixed_;
  std::string text_key_;
  StringMap<std::string> attribute_keys_;
  std::vector<const Attribute*> by_position_;
};

// This thread's entry for an element name, made on first use through _ns_cache.
ElementKeys& element_keys(std::string_view parser_name);

}  // namespace torvelan::ns_cache
