// Which number formats show a number as a date or a time.
#pragma once

#include <optional>
#include <string_view>

namespace torvelan::xlsx {

// True when the number format shows a number as a date or a time. id is the cell's number format id;
// code the format's text when the styles part defines one for that id (which then decides), nullopt
// for a built-in format. Never throws.
bool is_date_format(int id, std::optional<std::string_view> code);

}  // namespace torvelan::xlsx
