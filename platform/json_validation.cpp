// nlohmann's parser decides what is valid JSON and words the fault. It refuses a number that a
// double cannot hold, though the grammar sets no size; so it is shown the text with every number
// put as a zero of the same length, which keeps validity and every fault's position unchanged.
#include "platform/json_validation.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/json_members.hpp"

namespace torvelan::json_text {
namespace {

using json = nlohmann::json;

// Walks the whole text without building it and keeps the parser's description of the first fault.
class Validator final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    fault = ex.what();
    bytes_read = position;
    return false;
  }
  std::string fault;
  std::size_t bytes_read = 0;  // up to and including the byte at fault
};

constexpr std::size_t NONE = std::string_view::npos;

bool is_digit(std::string_view text, std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

std::size_t after_digits(std::string_view text, std::size_t at) {
  while (is_digit(text, at)) ++at;
  return at;
}

// Where the number that starts at `at` ends, by the JSON grammar taken as far as it goes, as the
// parser reads it; NONE when the grammar breaks off, which the parser reports itself.
std::size_t end_of_number(std::string_view text, std::size_t at) {
  if (text[at] == '-') ++at;
  if (!is_digit(text, at)) return NONE;
  at = text[at] == '0' ? at + 1 : after_digits(text, at);
  if (at < text.size() && text[at] == '.') {
    if (!is_digit(text, ++at)) return NONE;
    at = after_digits(text, at);
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!is_digit(text, at)) return NONE;
    at = after_digits(text, at);
  }
  return at;
}

std::size_t end_of_string(std::string_view text, std::size_t quote) {
  auto at = quote + 1;
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
  return std::min(at + 1, text.size());
}

std::size_t length_of_literal(std::string_view rest) {
  for (std::string_view literal : {"true", "false", "null"})
    if (rest.starts_with(literal)) return literal.size();
  return 0;
}

// The text token by token as the parser splits it, each number of three characters or more put as
// "0.000" (no shorter one can overflow). At a token the parser refuses the walk stops: it leaves
// that fault and all after it to the parser.
std::string numbers_as_zeros(std::string_view text) {
  std::string shown(text);
  for (std::size_t at = 0; at < text.size();) {
    char c = text[at];
    if (std::string_view(" \t\n\r{}[],:").find(c) != NONE) {
      ++at;
    } else if (c == '"') {
      at = end_of_string(text, at);
    } else if (c == '-' || is_digit(text, at)) {
      auto end = end_of_number(text, at);
      if (end == NONE) break;
      if (end - at >= 3) shown.replace(at, end - at, "0." + std::string(end - at - 2, '0'));
      at = end;
    } else if (auto length = length_of_literal(text.substr(at))) {
      at += length;
    } else {
      break;
    }
  }
  return shown;
}

// Where a byte stands, as the parser words positions: lines and columns counted from 1.
std::string line_and_column(std::string_view text, std::size_t at) {
  auto before = text.substr(0, at);
  auto line_start = before.rfind('\n') + 1;  // 0 when there is no line break before it
  return "line " + std::to_string(std::ranges::count(before, '\n') + 1) + ", column " +
         std::to_string(at - line_start + 1);
}

}  // namespace

void check_json(std::string_view text) {
  // The parser would skip a byte-order mark silently; JSON text must not carry one.
  if (text.starts_with("\xEF\xBB\xBF")) throw InvalidJson("unexpected UTF-8 byte-order mark at the start");
  std::string shown = numbers_as_zeros(text);
  Validator validator;
  bool valid = json::sax_parse(shown.begin(), shown.end(), &validator);
  // The parser takes a NUL byte for the end of its input, so it would accept a value followed by a
  // NUL and anything at all. JSON text holds no NUL anywhere: a fault the parser finds at the first
  // one, or none at all, is that NUL's.
  auto nul = text.find('\0');
  if (nul != NONE && (valid || validator.bytes_read > nul)) {
    throw InvalidJson("parse error at " + line_and_column(text, nul) + ": a NUL byte, which JSON text never holds");
  }
  if (!valid) throw InvalidJson(validator.fault);
}

}  // namespace torvelan::json_text
