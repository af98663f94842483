// The general entities a receipt declares, to find references that the parser leaves out.
//
// When a receipt names an external subset, which is never read, Expat cannot tell an undeclared
// entity from one declared there: in element text it reports the reference as skipped, but in an
// attribute value it drops the reference without a word. The start tag's markup, checked against
// what the receipt itself declares, finds the reference wherever it stands.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace torvelan {

class DeclaredEntities {
 public:
  // A declaration; the first one of a name holds. An external entity has no replacement text.
  void declare(std::string_view name, std::string_view replacement_text);

  // Whether markup the parser has already found well-formed (a start tag, an attribute's default
  // value) refers to an entity declared nowhere, itself or through the replacement text of the
  // entities it names.
  bool refers_to_undeclared(std::string_view markup) const;

 private:
  std::unordered_map<std::string, std::string> texts_;
};

}  // namespace torvelan
