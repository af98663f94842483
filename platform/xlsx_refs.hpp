// A1-style cell references: column letters and row numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torvelan::xlsx {

// The widest sheet the format allows (column XFD).
inline constexpr int MAX_COLUMNS = 16384;
inline constexpr std::int64_t MAX_ROWS = 1048576;

struct CellRef {
  int column = 0;        // 1-based
  std::int64_t row = 0;  // 1-based
};

// "A" -> 1, "xfd" -> 16384; nullopt for anything else or a column past XFD.
std::optional<int> column_from_letters(std::string_view letters);
// "B7" -> {2, 7}; nullopt unless the whole text is one reference inside the sheet's bounds.
std::optional<CellRef> parse_cell_ref(std::string_view text);

struct CellRange {
  CellRef first;  // top left
  CellRef last;   // bottom right
};

// "B7" or "B7:D9", with its corners in either order; nullopt unless each part is a reference
// inside the sheet's bounds.
std::optional<CellRange> parse_cell_range(std::string_view text);

}  // namespace torvelan::xlsx
