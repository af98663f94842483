#include "engine/layout.hpp"

#include <charconv>
#include <cmath>

#include "engine/serial_dates.hpp"
#include "text/trim.hpp"

namespace torvelan {
namespace {

// A number stored without point or exponent: its digits, without leading zeros.
std::string whole_number_text(std::string_view stored) {
  bool negative = stored.starts_with('-');
  if (negative || stored.starts_with('+')) stored.remove_prefix(1);
  auto first = stored.find_first_not_of('0');
  std::string digits = first == std::string_view::npos ? "0" : std::string(stored.substr(first));
  return negative && digits != "0" ? "-" + digits : digits;
}

// The shortest text that reads back as the same double: plain notation with at least one decimal
// for 0 and magnitudes in [1e-4, 1e16), else mantissa and a signed exponent of two or more digits.
std::string decimal_number_text(double number) {
  char text[64];
  double magnitude = std::fabs(number);
  bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
  auto result = std::to_chars(text, text + sizeof text, number,
                              plain ? std::chars_format::fixed : std::chars_format::scientific);
  std::string out(text, result.ptr);
  if (plain && out.find('.') == std::string::npos) out += ".0";
  return out;
}

std::string number_text(const xlsx::CellValue& value, bool date1904) {
  if (value.is_date) return serial_date_text(value.number, date1904);
  if (value.text.find_first_of(".eE") == std::string::npos) return whole_number_text(value.text);
  return decimal_number_text(value.number);
}

}  // namespace

std::optional<std::string> cell_text_form(const xlsx::CellValue& value, bool date1904) {
  switch (value.kind) {
    case xlsx::CellKind::Empty:
      return std::nullopt;
    case xlsx::CellKind::String:
    case xlsx::CellKind::Error:
      return value.text;
    case xlsx::CellKind::Number:
      return number_text(value, date1904);
    case xlsx::CellKind::Boolean:
      return value.number != 0 ? "True" : "False";
    case xlsx::CellKind::Formula:
      return "=" + value.text;
  }
  return std::nullopt;
}

std::vector<std::string> read_layout_headings(const std::string& path) {
  xlsx::Sheet sheet = xlsx::read_active_sheet(path);
  std::vector<std::string> headings;
  for (const xlsx::Cell& cell : sheet.row1) {
    auto text = cell_text_form(cell.value, sheet.date1904);
    if (!text) break;
    std::string heading = text::trim(*text);
    if (heading.empty()) break;
    headings.push_back(std::move(heading));
  }
  return headings;
}

}  // namespace torvelan
