// The reading of one mapping entry: the rules are tried in order and the first that applies decides.
#include "engine/mapping_input.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/text.hpp"
#include "text/column_letters.hpp"
#include "text/trim.hpp"

namespace torvelan {
namespace {

// An invalid UTF-8 sequence reads as a negative code point, which belongs to no class below.
bool is_white_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }
bool is_decimal_digit(UChar32 c) { return c >= 0 && u_charType(c) == U_DECIMAL_DIGIT_NUMBER; }
bool is_ascii_letter(UChar32 c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Walks a text one code point at a time.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // Skips every leading code point of the class; says whether there was at least one.
  template <class Class>
  bool skip(Class in_class) {
    auto start = pos_;
    while (pos_ < size()) {
      auto next = pos_;
      UChar32 c;
      U8_NEXT(text_.data(), next, size(), c);
      if (!in_class(c)) break;
      pos_ = next;
    }
    return pos_ > start;
  }
  bool take(char ascii) {
    if (pos_ >= size() || text_[pos_] != ascii) return false;
    ++pos_;
    return true;
  }
  std::string_view rest() const { return text_.substr(pos_); }
  bool at_end() const { return pos_ >= size(); }

 private:
  std::int32_t size() const { return static_cast<std::int32_t>(text_.size()); }
  std::string_view text_;
  std::int32_t pos_ = 0;
};

template <class Class>
bool consists_of(std::string_view text, Class in_class) {
  Cursor cursor(text);
  cursor.skip(in_class);
  return cursor.at_end();
}

// The FieldChoice form "27. AA. key" with any white space after the points and letters in either
// case; gives the key part. The entry is already trimmed, so no white space leads it.
std::optional<std::string_view> field_choice_key(std::string_view entry) {
  Cursor cursor(entry);
  if (!cursor.skip(is_decimal_digit) || !cursor.take('.')) return std::nullopt;
  cursor.skip(is_white_space);
  if (!cursor.skip(is_ascii_letter) || !cursor.take('.')) return std::nullopt;
  cursor.skip(is_white_space);
  auto key = cursor.rest();
  if (key.empty() || key.find('\n') != std::string_view::npos) return std::nullopt;
  return key;
}

// The value of a run of decimal digits of any script, capped just above limit so that no number of
// digits can wrap back into range.
std::uint64_t digits_value(std::string_view digits, std::uint64_t limit) {
  std::uint64_t value = 0;
  std::int32_t pos = 0;
  auto size = static_cast<std::int32_t>(digits.size());
  while (pos < size && value <= limit) {
    UChar32 c;
    U8_NEXT(digits.data(), pos, size, c);
    value = value * 10 + static_cast<std::uint64_t>(u_charDigitValue(c));
  }
  return value;
}

FieldKey at_position(const FieldCatalogue& catalogue, std::uint64_t position) {
  if (position < 1 || position > catalogue.size()) return {};
  return catalogue[position - 1];
}

FieldKey by_comparison_form(std::string_view entry, const FieldCatalogue& catalogue) {
  auto wanted = normalize_text(entry);
  if (wanted.empty()) return {};
  std::vector<std::string> forms;
  forms.reserve(catalogue.size());
  for (const auto& key : catalogue) forms.push_back(normalize_text(key));
  for (std::size_t i = 0; i < forms.size(); ++i)
    if (forms[i] == wanted) return catalogue[i];
  for (std::size_t i = 0; i < forms.size(); ++i)
    if (forms[i].find(wanted) != std::string::npos) return catalogue[i];
  return {};
}

}  // namespace

FieldKey resolve_mapping_input(std::string_view raw_value, const FieldCatalogue& catalogue) {
  auto entry = text::trim_view(raw_value);
  if (entry.empty()) return {};
  if (auto key = field_choice_key(entry)) return text::trim(*key);
  if (consists_of(entry, is_decimal_digit)) return at_position(catalogue, digits_value(entry, catalogue.size()));
  if (consists_of(entry, is_ascii_letter)) {
    std::string upper(entry);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
    return at_position(catalogue, text::excel_letter_to_index(upper));
  }
  if (std::find(catalogue.begin(), catalogue.end(), entry) != catalogue.end()) return FieldKey(entry);
  return by_comparison_form(entry, catalogue);
}

}  // namespace torvelan
