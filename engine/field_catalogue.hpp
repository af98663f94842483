// The field catalogue and the FieldChoice texts through which a mapping row offers it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_record.hpp"

namespace torvelan {

// The FieldKeys of the first receipt, sorted by code point; positions count from 1.
using FieldCatalogue = std::vector<FieldKey>;

// "27. AA. cfdi:Receptor@Rfc": the 1-based position, its column letters and the key.
std::string field_choice(std::size_t position, std::string_view key);

// One FieldChoice per catalogue entry, in catalogue order.
std::vector<std::string> field_values_with_index(const FieldCatalogue& catalogue);

}  // namespace torvelan
