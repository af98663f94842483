#include "engine/mapping.hpp"

#include <algorithm>
#include <unordered_map>

#include "text/column_letters.hpp"
#include "text/trim.hpp"

namespace torvelan {

std::string field_choice(std::size_t position, std::string_view key) {
  std::string choice = std::to_string(position);
  choice += ". ";
  choice += text::excel_column_letter(static_cast<long long>(position));
  choice += ". ";
  choice += key;
  return choice;
}

std::vector<std::string> field_values_with_index(const FieldCatalogue& catalogue) {
  std::vector<std::string> choices;
  choices.reserve(catalogue.size());
  for (std::size_t i = 0; i < catalogue.size(); ++i) choices.push_back(field_choice(i + 1, catalogue[i]));
  return choices;
}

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
    auto [it, added] = place.try_emplace(heading, mapping.size());
    if (added)
      mapping.emplace_back(heading, key);
    else
      mapping[it->second].second = key;
    if (key.empty() && !text::trim_view(entry).empty()) {
      if (!unresolved.empty()) unresolved += ", ";
      unresolved += heading;
    }
  }
  if (!unresolved.empty())
    throw MappingError("No se pudo resolver el mapeo de estas columnas: " + unresolved);
  return mapping;
}

}  // namespace torvelan
