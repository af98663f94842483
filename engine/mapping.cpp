/*
 * Resolves each layout heading's entry into a ColumnMapping that keeps distinct headings in
 * first-seen order, and collects every heading whose non-blank entry resolves to nothing into one
 * MappingError.
 */
#include "engine/mapping.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/mapping_input.hpp"
#include "text/trim.hpp"

namespace torvelan {

bool maps_any_column(const ColumnMapping& mapping) {
  return std::any_of(mapping.begin(), mapping.end(), [](const auto& entry) { return !entry.second.empty(); });
}

ColumnMapping collect_mapping(const std::vector<std::string>& layout_columns,
                              const std::function<std::string(const std::string&)>& entry_of,
                              const FieldCatalogue& catalogue) {
  ColumnMapping mapping;
  std::unordered_map<std::string, std::size_t> place;  // heading -> its entry
  std::string unresolved;
  for (const auto& heading : layout_columns) {
    auto entry = entry_of(heading);
    auto key = resolve_mapping_input(entry, catalogue);
    // A repeated heading overwrites its first entry's key, so headings A, B, A give two entries,
    // with A holding the key of its second row.
    auto [it, added] = place.try_emplace(heading, mapping.size());
    if (added)
      mapping.emplace_back(heading, key);
    else
      mapping[it->second].second = key;
    // A blank entry is no error; a repeated heading that fails each time is named each time.
    if (key.empty() && !text::trim_view(entry).empty()) {
      if (!unresolved.empty()) unresolved += ", ";
      unresolved += heading;
    }
  }
  if (!unresolved.empty()) throw MappingError("No se pudo resolver el mapeo de estas columnas: " + unresolved);
  return mapping;
}

}  // namespace torvelan
