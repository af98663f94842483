// The shared strings that row 1 refers to; the others are streamed past and never kept.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/xlsx_package.hpp"

namespace torvelan::xlsx {

// Index -> text for each wanted index; reads nothing when none is wanted, and stops after the last
// wanted one. An index the part does not hold, or no shared strings part, is an XlsxError.
std::map<std::size_t, std::string> read_shared_strings(const Package& package,
                                                       const std::vector<Relationship>& workbook_relationships,
                                                       const std::set<std::size_t>& wanted);

}  // namespace torvelan::xlsx
