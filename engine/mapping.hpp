// The ColumnMapping of a whole layout: every mapping row's entry resolved to a FieldKey.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/field_catalogue.hpp"

namespace torvelan {

// Ordered map heading -> FieldKey, one entry per distinct heading at its first occurrence; empty
// text for a heading whose row maps nothing.
using ColumnMapping = std::vector<std::pair<std::string, FieldKey>>;

// Whether any heading maps to a FieldKey.
bool maps_any_column(const ColumnMapping& mapping);

// A mapping refused because some non-empty entries resolve to nothing; what() names their headings.
class MappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Resolves the entry of every heading by resolve_mapping_input; entry_of gives a heading's row
// text and is asked once per heading of layout_columns, in order. A repeated heading keeps its
// first place and takes the key of its last row. Throws MappingError naming, in layout order, every
// heading whose entry is not blank yet resolves to nothing; what entry_of throws passes through.
ColumnMapping collect_mapping(const std::vector<std::string>& layout_columns,
                              const std::function<std::string(const std::string&)>& entry_of,
                              const FieldCatalogue& catalogue);

}  // namespace torvelan
