// From what stands in a mapping row to a FieldKey: the FieldChoice texts a row offers, the reading of
// one entry, the ColumnMapping of a whole layout and the suggestion table of the autofill.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/receipts.hpp"

namespace torvelan {

// The FieldKeys of the first receipt, sorted by code point; positions count from 1.
using FieldCatalogue = std::vector<FieldKey>;

// "27. AA. cfdi:Receptor@Rfc": position, its column letters and the key.
std::string field_choice(std::size_t position, std::string_view key);

// One FieldChoice per catalogue entry, in catalogue order.
std::vector<std::string> field_values_with_index(const FieldCatalogue& catalogue);

// The FieldKey an entry selects, or empty text when it maps nothing. Never fails.
FieldKey resolve_mapping_input(std::string_view raw_value, const FieldCatalogue& catalogue);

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

// Resolves the entry of every heading (entry_of gives a heading's row text). Throws MappingError.
ColumnMapping collect_mapping(const std::vector<std::string>& layout_columns,
                              const std::function<std::string(const std::string&)>& entry_of,
                              const FieldCatalogue& catalogue);

// One row of the suggestion table: a heading's comparison form and its candidates, the first preferred.
struct Suggestion {
  std::string_view heading;
  std::vector<std::string_view> candidates;
};
extern const std::array<Suggestion, 7> SUGGESTED_MAP;

// The FieldKey the autofill puts into a heading's row, or nothing when the row keeps its text.
std::optional<FieldKey> autofill_choice(std::string_view heading, const FieldCatalogue& catalogue);

}  // namespace torvelan
