#include "platform/xlsx_formula.hpp"

#include <cctype>
#include <optional>

#include "platform/xlsx_refs.hpp"
#include "text/column_letters.hpp"

namespace torvelan::xlsx {
namespace {

bool is_word_char(char c) {
  auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '.' || c == '$' || c == '\\' || u >= 0x80;
}

// One anchored-or-not part of a reference: the column letters or the row digits.
struct Part {
  bool anchored = false;
  std::string_view text;
};

std::optional<Part> split_anchor(std::string_view& rest, bool letters) {
  Part part;
  if (rest.starts_with('$')) {
    part.anchored = true;
    rest.remove_prefix(1);
  }
  std::size_t n = 0;
  while (n < rest.size() && (letters ? std::isalpha(static_cast<unsigned char>(rest[n]))
                                     : std::isdigit(static_cast<unsigned char>(rest[n])))) {
    ++n;
  }
  if (n == 0) return std::nullopt;
  part.text = rest.substr(0, n);
  rest.remove_prefix(n);
  return part;
}

std::optional<std::string> moved_column(const Part& part, int offset) {
  auto column = column_from_letters(part.text);
  if (!column) return std::nullopt;
  int moved = part.anchored ? *column : *column + offset;
  if (moved < 1 || moved > MAX_COLUMNS) return std::nullopt;
  return std::string(part.anchored ? "$" : "").append(text::excel_column_letter(moved));
}

std::optional<std::string> moved_row(const Part& part, long long offset) {
  if (part.text.size() > 7 || part.text[0] == '0') return std::nullopt;
  long long row = std::stoll(std::string(part.text));
  long long moved = part.anchored ? row : row + offset;
  if (row > MAX_ROWS || moved < 1 || moved > MAX_ROWS) return std::nullopt;
  return std::string(part.anchored ? "$" : "").append(std::to_string(moved));
}

// What a word of the formula is: a cell reference, a lone column or row (one end of A:C or 1:3),
// or something else (a name, a function, a number).
enum class WordKind { Cell, Column, Row, Other };

WordKind kind_of(std::string_view word) {
  std::string_view rest = word;
  auto letters = split_anchor(rest, true);
  if (letters && rest.empty()) return WordKind::Column;
  if (!letters) {
    rest = word;
    auto digits = split_anchor(rest, false);
    return digits && rest.empty() ? WordKind::Row : WordKind::Other;
  }
  auto digits = split_anchor(rest, false);
  return digits && rest.empty() ? WordKind::Cell : WordKind::Other;
}

std::optional<std::string> moved_word(std::string_view word, WordKind kind, long long rows, int columns) {
  std::string_view rest = word;
  if (kind == WordKind::Row) return moved_row(*split_anchor(rest, false), rows);
  auto column = moved_column(*split_anchor(rest, true), columns);
  if (kind == WordKind::Column || !column) return column;
  auto row = moved_row(*split_anchor(rest, false), rows);
  if (!row) return std::nullopt;
  return *column + *row;
}

// Copies a quoted or bracketed stretch starting at i unchanged; returns the index after it.
std::size_t skip_enclosed(std::string_view formula, std::size_t i, std::string& out) {
  char open = formula[i];
  char close = open == '[' ? ']' : open;
  int depth = 0;
  std::size_t j = i;
  for (; j < formula.size(); ++j) {
    char c = formula[j];
    if (open == '[' && c == '[')
      ++depth;
    else if (c == close && (open == '[' ? --depth == 0 : j > i)) {
      // A doubled quote is a quote inside the text.
      if (open != '[' && j + 1 < formula.size() && formula[j + 1] == close) {
        ++j;
        continue;
      }
      break;
    }
  }
  std::size_t end = j < formula.size() ? j + 1 : j;
  out.append(formula.substr(i, end - i));
  return end;
}

// The run of word characters that starts at pos (empty past the end).
std::string_view word_at(std::string_view formula, std::size_t pos) {
  if (pos >= formula.size()) return {};
  std::size_t end = pos;
  while (end < formula.size() && is_word_char(formula[end])) ++end;
  return formula.substr(pos, end - pos);
}

}  // namespace

std::string move_formula(std::string_view formula, long long row_offset, int column_offset) {
  std::string out;
  std::size_t i = 0;
  while (i < formula.size()) {
    char c = formula[i];
    if (c == '"' || c == '\'' || c == '[') {
      i = skip_enclosed(formula, i, out);
      continue;
    }
    if (!is_word_char(c)) {
      out += c;
      ++i;
      continue;
    }
    std::string_view word = word_at(formula, i);
    std::size_t end = i + word.size();
    char next = end < formula.size() ? formula[end] : '\0';
    WordKind kind = kind_of(word);
    // A word before "(" is a function, before "[" a table, before "!" a sheet name.
    if (kind == WordKind::Cell && next != '(' && next != '[' && next != '!') {
      out += moved_word(word, kind, row_offset, column_offset).value_or("#REF!");
    } else if ((kind == WordKind::Column || kind == WordKind::Row) && next == ':' &&
               kind_of(word_at(formula, end + 1)) == kind) {
      // A lone column or row is a reference only as one end of a range like A:C or 1:3.
      std::string_view second = word_at(formula, end + 1);
      auto first_moved = moved_word(word, kind, row_offset, column_offset);
      auto second_moved = moved_word(second, kind, row_offset, column_offset);
      out += first_moved && second_moved ? *first_moved + ":" + *second_moved : std::string("#REF!");
      end += 1 + second.size();
    } else {
      out.append(word);
    }
    i = end;
  }
  return out;
}

}  // namespace torvelan::xlsx
