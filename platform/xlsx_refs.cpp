#include "platform/xlsx_refs.hpp"

#include <cctype>

namespace torvelan::xlsx {

std::optional<int> column_from_letters(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return std::nullopt;
  int column = 0;
  for (char c : letters) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    column = column * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
  }
  if (column > kMaxColumns) return std::nullopt;
  return column;
}

std::string column_letters(int column) {
  std::string letters;
  for (; column > 0; column = (column - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  return letters;
}

std::optional<CellRef> parse_cell_ref(std::string_view text) {
  std::size_t split = 0;
  while (split < text.size() && std::isalpha(static_cast<unsigned char>(text[split]))) ++split;
  auto column = column_from_letters(text.substr(0, split));
  std::string_view digits = text.substr(split);
  if (!column || digits.empty() || digits.size() > 7 || digits[0] == '0') return std::nullopt;
  std::int64_t row = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    row = row * 10 + (c - '0');
  }
  if (row > kMaxRows) return std::nullopt;
  return CellRef{*column, row};
}

}  // namespace torvelan::xlsx
