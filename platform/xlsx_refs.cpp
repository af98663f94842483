/*
 * Parses A1-style references in three layers, each building on the one before: letters become a
 * 1-based column, a letter run and a digit run become a cell, and one or two cells become a range
 * whose corners are put in order. All three apply the same XFD and row bounds.
 */
#include "platform/xlsx_refs.hpp"

#include <algorithm>
#include <cctype>

#include "text/column_letters.hpp"

namespace torvelan::xlsx {

std::optional<int> column_from_letters(std::string_view letters) {
  constexpr std::size_t MOST_LETTERS = 3;  // XFD
  if (letters.empty() || letters.size() > MOST_LETTERS) return std::nullopt;
  char upper[MOST_LETTERS];
  for (std::size_t i = 0; i < letters.size(); ++i) {
    auto c = static_cast<unsigned char>(letters[i]);
    if (!std::isalpha(c)) return std::nullopt;
    // Letters are upper-cased before conversion, so "xfd" converts like "XFD". The three-letter
    // cap keeps the index small before the bound check.
    upper[i] = static_cast<char>(std::toupper(c));
  }
  const std::uint64_t column = text::excel_letter_to_index(std::string_view(upper, letters.size()));
  if (column > static_cast<std::uint64_t>(MAX_COLUMNS)) return std::nullopt;
  return static_cast<int>(column);
}

std::optional<CellRef> parse_cell_ref(std::string_view text) {
  std::size_t split = 0;
  while (split < text.size() && std::isalpha(static_cast<unsigned char>(text[split]))) ++split;
  auto column = column_from_letters(text.substr(0, split));
  std::string_view digits = text.substr(split);
  // Seven digits are enough for the largest row, 1048576, and a leading zero such as "B07" is
  // refused. For "B7", split is 1, the column is 2 and the digits are "7".
  if (!column || digits.empty() || digits.size() > 7 || digits[0] == '0') return std::nullopt;
  std::int64_t row = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    row = row * 10 + (c - '0');
  }
  if (row > MAX_ROWS) return std::nullopt;
  return CellRef{*column, row};
}

std::optional<CellRange> parse_cell_range(std::string_view text) {
  auto colon = text.find(':');
  auto a = parse_cell_ref(text.substr(0, colon));
  // Without a colon, both corners are the single reference. "D9:B7" gives first {2,7} and last
  // {4,9}.
  auto b = colon == std::string_view::npos ? a : parse_cell_ref(text.substr(colon + 1));
  if (!a || !b) return std::nullopt;
  return CellRange{{std::min(a->column, b->column), std::min(a->row, b->row)},
                   {std::max(a->column, b->column), std::max(a->row, b->row)}};
}

}  // namespace torvelan::xlsx
