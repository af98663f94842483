#include "engine/declared_entities.hpp"

#include <unordered_set>
#include <vector>

namespace torvelan {
namespace {

constexpr std::string_view PREDEFINED[] = {"lt", "gt", "amp", "apos", "quot"};

bool predefined(std::string_view name) {
  for (auto known : PREDEFINED)
    if (name == known) return true;
  return false;
}

// Calls take(name) for each entity reference in text; character references are no entities. In
// well-formed markup an ampersand only ever starts a reference, which ends at the next semicolon.
template <typename Take>
void each_reference(std::string_view text, Take take) {
  for (auto amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
    auto end = text.find(';', amp);
    if (end == std::string_view::npos) return;
    if (text[amp + 1] != '#') take(text.substr(amp + 1, end - amp - 1));
  }
}

}  // namespace

void DeclaredEntities::declare(std::string_view name, std::string_view replacement_text) {
  texts_.try_emplace(std::string(name), replacement_text);
}

bool DeclaredEntities::refers_to_undeclared(std::string_view markup) const {
  // Each entity's text is looked into once, however often it is named.
  std::vector<std::string_view> to_look_into{markup};
  std::unordered_set<std::string_view> seen;
  bool undeclared = false;
  while (!to_look_into.empty() && !undeclared) {
    std::string_view text = to_look_into.back();
    to_look_into.pop_back();
    each_reference(text, [&](std::string_view name) {
      if (predefined(name) || !seen.insert(name).second) return;
      auto found = texts_.find(std::string(name));
      if (found == texts_.end())
        undeclared = true;
      else
        to_look_into.push_back(found->second);
    });
  }
  return undeclared;
}

}  // namespace torvelan
