// The text a date column shows: a year-month-day date turned into dd/mm/yyyy.
#pragma once

#include <string>
#include <string_view>

namespace torvelan {

// A trimmed year-month-day date ("2024-01-05", "2024-1-5"), alone or followed by "T" and a time of
// day h:m:s with an optional fraction of one to six digits -> "05/01/2024"; the day must exist in
// its month. Anything else comes back trimmed and otherwise unchanged. Pure; never fails on text.
std::string format_date_ddmmyyyy(std::string_view value);

}  // namespace torvelan
