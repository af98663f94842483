// The reading of what a user picked or typed into one mapping row.
#pragma once

#include <string_view>

#include "engine/field_catalogue.hpp"

namespace torvelan {

// The FieldKey a row's entry selects, or empty text when it maps nothing. The trimmed entry is
// read by the first rule that applies: a FieldChoice ("27. AA. key") gives its key part, even one
// the catalogue lacks; decimal digits of any script give the key at that position; ASCII letters
// alone give the key at those column letters; a catalogue key gives itself; otherwise the first key
// whose comparison form equals the entry's, then the first that contains it. Never fails.
FieldKey resolve_mapping_input(std::string_view raw_value, const FieldCatalogue& catalogue);

}  // namespace torvelan
