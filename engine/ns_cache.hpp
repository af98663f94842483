// _ns_cache, the process-wide qualified name -> prefixed name cache, and the flattener's view of it:
// FieldKeys by the parser's own name text, so that a name met before costs one lookup and no
// allocation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/string_map.hpp"

namespace torvelan {

// qname_with_prefix through _ns_cache; safe from any thread. The reference stays valid for the
// life of the process, since entries are never changed or removed.
const std::string& _qname_with_prefix_cached(std::string_view qname);

namespace ns_cache {

// Expat's names in namespace mode: "uri}local", or "local" for a name in no namespace.
constexpr char PARSER_SEPARATOR = '}';

// The keys of one element name: P#text, and P@A for each attribute name met on it. Belongs to the
// thread that made it.
class ElementKeys {
 public:
  // prefixed: the element's prefixed name, which must outlive the object (a _ns_cache entry).
  explicit ElementKeys(const std::string& prefixed);
  const std::string& text_key() const { return text_key_; }
  // The key of the attribute the parser names parser_name; made on first use, then kept for the
  // object's life. position: the attribute's place in its start tag, a hint, since a name's
  // attributes tend to come in the same order every time.
  const std::string& attribute_key(std::string_view parser_name, std::size_t position);

 private:
  using Attribute = StringMap<std::string>::value_type;
  const std::string& prefixed_;
  std::string text_key_;
  StringMap<std::string> attribute_keys_;
  std::vector<const Attribute*> by_position_;
};

// The calling thread's entry for an element name, made on first use through _ns_cache; it lives as
// long as the thread. Throws std::bad_alloc only.
ElementKeys& element_keys(std::string_view parser_name);

}  // namespace ns_cache
}  // namespace torvelan
