// Qualified names as FieldKeys write them: the namespace replaced by its prefix.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace torvelan {

// Namespace name -> prefix used in FieldKeys; every other namespace takes "ns".
struct KnownNamespace {
  std::string_view uri;
  std::string_view prefix;
};
extern const KnownNamespace KNOWN_NS[4];

// "{ns}local" -> (ns, local); a name without braces, or with no closing one, has an empty namespace
// and stands whole as the local part.
std::pair<std::string, std::string> split_qname(std::string_view qname);

// "{ns}local" -> "prefix:local" by KNOWN_NS, "ns:local" for other namespaces, "local" for none.
// Pure; the flattener goes through the cached form in engine/ns_cache.hpp.
std::string qname_with_prefix(std::string_view qname);

}  // namespace torvelan
