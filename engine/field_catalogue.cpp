/*
 * Builds the labels a mapping row offers: position, column letters and key joined by ". ", one per
 * catalogue entry in order.
 */
#include "engine/field_catalogue.hpp"

#include "text/column_letters.hpp"

namespace torvelan {

std::string field_choice(std::size_t position, std::string_view key) {
  std::string choice = std::to_string(position);
  choice += ". ";
  choice += text::excel_column_letter(static_cast<long long>(position));
  choice += ". ";
  choice += key;
  return choice;
}

std::vector<std::string> field_values_with_index(const FieldCatalogue& catalogue) {
  std::vector<std::string> choices;
  choices.reserve(catalogue.size());
  // Positions count from 1 for both the number and the letters.
  for (std::size_t i = 0; i < catalogue.size(); ++i) choices.push_back(field_choice(i + 1, catalogue[i]));
  return choices;
}

}  // namespace torvelan
