// Moving a formula written for one cell to another cell, as a shared formula is used by the cells
// that share it: relative references follow the move, $-anchored parts stay.
#pragma once

#include <string>
#include <string_view>

namespace torvelan::xlsx {

// The formula text (without "=") moved by the given rows and columns. A reference moved off the
// sheet becomes #REF!. Text in quotes, quoted sheet names and bracketed parts are left alone.
std::string move_formula(std::string_view formula, long long row_offset, int column_offset);

}  // namespace torvelan::xlsx
