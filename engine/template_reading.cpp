// Reading a MappingTemplate strictly: nlohmann's parser decides what is valid JSON and words the
// fault; a small scanner then takes the top-level members with their values' own text.
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/templates.hpp"

namespace torvelan {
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
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    fault = ex.what();
    return false;
  }
  std::string fault;
};

void check_json(std::string_view bytes) {
  // The parser would skip a byte-order mark silently; a template must not carry one.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") throw TemplateError("unexpected UTF-8 byte-order mark at the start");
  Validator validator;
  if (!json::sax_parse(bytes.begin(), bytes.end(), &validator)) throw TemplateError(validator.fault);
}

// Finds where each token ends in a text already known to be valid JSON.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  char next_char() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r'))
      ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void step() { ++pos_; }
  // The value that starts at the next character, as written.
  std::string_view value() {
    next_char();
    auto start = pos_;
    pos_ = end_of_value(start);
    return text_.substr(start, pos_ - start);
  }

 private:
  std::size_t end_of_string(std::size_t quote) const {
    auto i = quote + 1;
    while (text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
    return i + 1;
  }
  std::size_t end_of_value(std::size_t start) const {
    char first = text_[start];
    if (first == '"') return end_of_string(start);
    auto i = start;
    if (first == '{' || first == '[') {
      for (std::size_t depth = 0;;) {
        char c = text_[i];
        if (c == '"') {
          i = end_of_string(i);
          continue;
        }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        ++i;
        if (depth == 0) return i;
      }
    }
    while (i < text_.size() && std::string_view(",}] \t\n\r").find(text_[i]) == std::string_view::npos) ++i;
    return i;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string decoded_string(std::string_view token) { return json::parse(token).get<std::string>(); }

std::string value_text(std::string_view token) {
  return token.front() == '"' ? decoded_string(token) : std::string(token);
}

}  // namespace

std::optional<std::vector<TemplateMember>> parse_template(std::string_view bytes) {
  check_json(bytes);
  Scanner scanner(bytes);
  if (scanner.next_char() != '{') return std::nullopt;
  scanner.step();
  std::vector<TemplateMember> members;
  std::unordered_map<std::string, std::size_t> place;
  while (scanner.next_char() == '"') {
    auto name = decoded_string(scanner.value());
    scanner.next_char();
    scanner.step();  // the colon
    auto value = value_text(scanner.value());
    auto [it, added] = place.try_emplace(name, members.size());
    if (added)
      members.emplace_back(std::move(name), std::move(value));
    else
      members[it->second].second = std::move(value);
    if (scanner.next_char() == ',') scanner.step();
  }
  return members;
}

std::optional<std::vector<TemplateMember>> read_template(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TemplateError(std::system_error(errno, std::generic_category(), path).what());
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw TemplateError(std::system_error(errno, std::generic_category(), path).what());
  return parse_template(bytes);
}

}  // namespace torvelan
