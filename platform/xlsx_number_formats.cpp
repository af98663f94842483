#include "platform/xlsx_number_formats.hpp"

#include <cctype>

namespace torvelan::xlsx {
namespace {

// The built-in date and time formats, the locale-dependent ones of East Asian versions included.
bool is_builtin_date(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A date or time code (y m d h s) outside quoted text, [bracketed] colours and conditions, and
// characters taken literally (\x, _x for a space as wide as x, *x to fill with x).
bool has_date_code(std::string_view code) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == '"') {
      auto close = code.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (c == '[') {
      auto close = code.find(']', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else {
      char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') return true;
    }
  }
  return false;
}

}  // namespace

bool is_date_format(int id, std::optional<std::string_view> code) {
  return code ? has_date_code(*code) : is_builtin_date(id);
}

}  // namespace torvelan::xlsx
