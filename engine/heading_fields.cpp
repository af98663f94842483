/*
 * Builds the ColumnSpec from layout headings and a ColumnMapping: each heading looks up its
 * FieldKey by exact text and takes its date flag from its comparison form.
 */
#include "engine/heading_fields.hpp"

#include <unordered_map>

#include "engine/text.hpp"

namespace torvelan {

bool is_date_heading(const std::string& heading) { return normalize_text(heading).find("fecha") != std::string::npos; }

ColumnSpec build_column_spec(const std::vector<std::string>& layout_columns, const ColumnMapping& mapping) {
  std::unordered_map<std::string, const FieldKey*> key_of;
  // Pointers into mapping stay valid for this call; try_emplace keeps the first of any heading the
  // mapping holds twice.
  for (const auto& [heading, key] : mapping) key_of.try_emplace(heading, &key);
  ColumnSpec spec;
  spec.reserve(layout_columns.size());
  for (const auto& heading : layout_columns) {
    auto it = key_of.find(heading);
    FieldKey key = it == key_of.end() ? FieldKey() : *it->second;
    spec.push_back({static_cast<int>(spec.size() + 1), std::move(key), is_date_heading(heading)});
  }
  return spec;
}

}  // namespace torvelan
