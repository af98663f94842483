// The fields a generation writes under each layout heading: one entry per heading, repeats included.
#pragma once

#include <string>
#include <vector>

#include "engine/mapping.hpp"

namespace torvelan {

// One entry per layout heading, in column order.
struct ColumnSpecEntry {
  int column = 0;         // 1-based, equal to the entry's position
  std::string field_key;  // empty for an unmapped heading
  bool is_date = false;   // the heading's comparison form contains "fecha"
};
using ColumnSpec = std::vector<ColumnSpecEntry>;

// Whether the heading's comparison form contains "fecha" anywhere.
bool is_date_heading(const std::string& heading);

// One entry per layout heading, each taking its heading's FieldKey from mapping (empty when the
// mapping lacks the heading), so that a repeated heading repeats its key. Never fails on text.
ColumnSpec build_column_spec(const std::vector<std::string>& layout_columns, const ColumnMapping& mapping);

}  // namespace torvelan
