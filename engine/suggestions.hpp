// What the autofill puts into a mapping row.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/field_catalogue.hpp"

namespace torvelan {

// One row of the suggestion table: a heading's comparison form and its candidates, the first preferred.
struct Suggestion {
  std::string_view heading;
  std::vector<std::string_view> candidates;
};
extern const std::array<Suggestion, 7> SUGGESTED_MAP;

// The FieldKey the autofill puts into a heading's row: the first of the heading's SUGGESTED_MAP
// candidates that the catalogue holds, else the first catalogue key whose comparison form contains
// the heading's; nullopt when the row keeps its text (nothing found, or a heading with an empty
// comparison form).
std::optional<FieldKey> autofill_choice(std::string_view heading, const FieldCatalogue& catalogue);

}  // namespace torvelan
