// The ColumnSpec a generation starts with: one entry per layout heading, repeats included.
#pragma once

#include <string>
#include <vector>

#include "engine/generation.hpp"
#include "engine/mapping.hpp"

namespace torvelan {

// A date heading is one whose comparison form contains "fecha" anywhere.
bool is_date_heading(const std::string& heading);

ColumnSpec build_column_spec(const std::vector<std::string>& layout_columns, const ColumnMapping& mapping);

}  // namespace torvelan
