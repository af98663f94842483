// Once the text is known to be valid JSON, a small scanner takes the top-level members with their
// values' own text.
#include "platform/json_members.hpp"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/json_validation.hpp"

namespace torvelan::json_text {
namespace {

// Finds where each token ends in a text already known to be valid JSON.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  char next_char() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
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

// A string token of valid JSON holds no number, so the library may decode it.
std::string decoded_string(std::string_view token) { return nlohmann::json::parse(token).get<std::string>(); }

}  // namespace

std::optional<std::vector<Member>> object_members(std::string_view text) {
  check_json(text);
  Scanner scanner(text);
  if (scanner.next_char() != '{') return std::nullopt;
  scanner.step();
  std::vector<Member> members;
  std::unordered_map<std::string, std::size_t> place;
  while (scanner.next_char() == '"') {
    auto name = decoded_string(scanner.value());
    scanner.next_char();
    scanner.step();  // the colon
    auto token = scanner.value();
    Member member{std::move(name), std::string(token), token.front() == '"'};
    if (member.is_string) member.value = decoded_string(token);
    auto [it, added] = place.try_emplace(member.name, members.size());
    if (added)
      members.push_back(std::move(member));
    else
      members[it->second] = std::move(member);
    if (scanner.next_char() == ',') scanner.step();
  }
  return members;
}

}  // namespace torvelan::json_text
