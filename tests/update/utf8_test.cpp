#include "update/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace torvelan::update {
namespace {

// Each refusal next to the nearest sequence that is still valid, so that a moved bound shows.
TEST(Utf8, AcceptsEveryWellFormedSequenceAndRefusesEveryOther) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"ascii {\"v\":1}", true},
      {"\x7f", true},
      {"\xc2\x80", true},          // U+0080, the first two-byte
      {"\xdf\xbf", true},          // U+07FF, the last two-byte
      {"\xe0\xa0\x80", true},      // U+0800, the first three-byte
      {"\xed\x9f\xbf", true},      // U+D7FF, just below the surrogates
      {"\xee\x80\x80", true},      // U+E000, just above them
      {"\xef\xbf\xbf", true},      // U+FFFF
      {"\xf0\x90\x80\x80", true},  // U+10000, the first four-byte
      {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF, the last code point
      {"Actualizaci\xc3\xb3n", true},
      {"\x80", false},                  // a continuation byte alone
      {"a\xbf", false},
      {"\xc0\x80", false},              // overlong two-byte
      {"\xc1\xbf", false},
      {"\xc2", false},                  // truncated
      {"\xc2\x41", false},              // a lead byte followed by no continuation
      {"\xc2\xc0", false},
      {"\xe0\x9f\xbf", false},          // overlong three-byte
      {"\xed\xa0\x80", false},          // U+D800, a surrogate
      {"\xed\xbf\xbf", false},          // U+DFFF
      {"\xe1\x80", false},              // truncated three-byte
      {"\xe1\x80\x41", false},          // bad third byte
      {"\xf0\x8f\xbf\xbf", false},      // overlong four-byte
      {"\xf4\x90\x80\x80", false},      // U+110000, above the last code point
      {"\xf5\x80\x80\x80", false},
      {"\xf1\x80\x80", false},          // truncated four-byte
      {"\xf1\x80\x80\xc0", false},      // bad fourth byte
      {"\xff", false},
      {"ok\xc3\xb3 then \xfe", false},  // a bad byte after good ones
  };
  for (const auto& c : cases) {
    std::string shown;
    for (unsigned char b : c.bytes) shown += std::to_string(b) + " ";
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << shown;
  }
}

}  // namespace
}  // namespace torvelan::update
