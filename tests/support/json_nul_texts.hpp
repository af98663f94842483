// One JSON object, and the same object with a NUL byte at each kind of place one can stand, for
// the tests of both JSON readers: the object is a version reply that offers 1.0.7 and, all its
// values being strings, a valid template too.
#pragma once

#include <string>
#include <vector>

namespace torvelan::test {

inline const std::string REPLY_WITHOUT_NUL =
    R"({"latest_version":"1.0.7","download_url":"https://x/i.exe","release_notes":"x"})";

struct TextWithNul {
  std::string where;
  std::string text;
};

// A lexer that takes a NUL byte for the end of its input reads those with the NUL after the value
// as the object alone.
inline std::vector<TextWithNul> texts_with_a_nul() {
  using namespace std::string_literals;
  const std::string& reply = REPLY_WITHOUT_NUL;
  auto nul_at = [&](std::size_t at) { return reply.substr(0, at) + '\0' + reply.substr(at); };
  return {
      {"after the value, then other bytes", reply + "\0garbage"s},
      {"after the value, last", reply + '\0'},
      {"after the value and a line end", reply + "\r\n\0"s},
      {"between blanks after the value", reply + " \0 "s},
      {"after the value, then a second object", reply + '\0' + reply},
      {"before the object", '\0' + reply},
      {"after blanks, before the object", " \0"s + reply},
      {"inside a string value", nul_at(reply.find("1.0.7") + 3)},
      {"at the end of a string value", nul_at(reply.find(R"(","release_notes)"))},
      {"inside a member name", nul_at(reply.find("download_url") + 3)},
      {"between members", nul_at(reply.find(R"("download_url)"))},
      {"after a colon", nul_at(reply.find(R"("https)"))},
      {"right after a number", R"({"size":12)"s + '\0' + ',' + reply.substr(1)},
  };
}

}  // namespace torvelan::test
