#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace torvelan::text {
namespace {

// The bytes as numbers, since most of them print as nothing.
std::string shown(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) out += std::to_string(b) + " ";
  return out;
}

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
      {"\x80", false},  // a continuation byte alone
      {"a\xbf", false},
      {"\xc0\x80", false},  // overlong two-byte
      {"\xc1\xbf", false},
      {"\xc2", false},      // truncated
      {"\xc2\x41", false},  // a lead byte followed by no continuation
      {"\xc2\xc0", false},
      {"\xe0\x9f\xbf", false},      // overlong three-byte
      {"\xed\xa0\x80", false},      // U+D800, a surrogate
      {"\xed\xbf\xbf", false},      // U+DFFF
      {"\xe1\x80", false},          // truncated three-byte
      {"\xe1\x80\x41", false},      // bad third byte
      {"\xf0\x8f\xbf\xbf", false},  // overlong four-byte
      {"\xf4\x90\x80\x80", false},  // U+110000, above the last code point
      {"\xf5\x80\x80\x80", false},
      {"\xf1\x80\x80", false},      // truncated four-byte
      {"\xf1\x80\x80\xc0", false},  // bad fourth byte
      {"\xff", false},
      {"ok\xc3\xb3 then \xfe", false},  // a bad byte after good ones
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << shown(c.bytes);
}

// What decode_utf8 takes from ill-formed bytes decides how many replacement characters a text
// counts, so each length is checked against the longest start of a character the bytes hold.
TEST(Utf8, DecodesOneCharacterOrTheLongestStartOfOne) {
  constexpr char32_t BAD = REPLACEMENT_CHARACTER;
  struct Case {
    std::string bytes;
    char32_t code;
    std::size_t length;
    bool valid;
  } cases[] = {
      {"", BAD, 0, false},
      {"A\xc3\xb3", U'A', 1, true},
      {"\xc3\xb3x", 0xF3, 2, true},
      {"\xe2\x80\xafz", 0x202F, 3, true},
      {"\xef\xbf\xbd", 0xFFFD, 3, true},  // a replacement character that stands in the text
      {"\xf0\x9f\x98\x80", 0x1F600, 4, true},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
      {"\x80\x80", BAD, 1, false},  // a continuation byte alone
      {"\xc0\x80", BAD, 1, false},  // Tcl's form of U+0000: C0 starts nothing
      {"\xe2\x80", BAD, 2, false},  // truncated: both bytes go
      {"\xe2\x80"
       "A",
       BAD, 2, false},
      {"\xe0\x9f\xbf", BAD, 1, false},  // overlong: the second byte is out of range
      {"\xed\xa0\x80", BAD, 1, false},  // a surrogate
      {"\xf0\x9f\x98"
       "A",
       BAD, 3, false},
      {"\xf4\x90\x80\x80", BAD, 1, false},  // above U+10FFFF
      {"\xf5\x80\x80\x80", BAD, 1, false},
  };
  for (const auto& c : cases) {
    const Utf8Char decoded = decode_utf8(c.bytes);
    EXPECT_EQ(decoded.code, c.code) << shown(c.bytes);
    EXPECT_EQ(decoded.length, c.length) << shown(c.bytes);
    EXPECT_EQ(decoded.valid, c.valid) << shown(c.bytes);
  }
}

// Every boundary of the encoding, and what UTF-8 cannot hold.
TEST(Utf8, AppendsEachCodePointInTheFormItDecodesFrom) {
  struct Case {
    char32_t code;
    std::string bytes;
  } cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0xD7FF, "\xed\x9f\xbf"},
      {0xD800, "\xef\xbf\xbd"},  // a surrogate has no UTF-8 form
      {0xDFFF, "\xef\xbf\xbd"},
      {0xE000, "\xee\x80\x80"},
      {0xFFFE, "\xef\xbf\xbe"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x1F600, "\xf0\x9f\x98\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
      {0x110000, "\xef\xbf\xbd"},  // past the last code point
  };
  for (const auto& c : cases) {
    std::string out = "x";
    append_utf8(out, c.code);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<unsigned long>(c.code);
  }
}

TEST(Utf8, CountsTwoUtf16UnitsOnlyBeyondTheBasicPlane) {
  EXPECT_EQ(utf16_length(U'a'), 1u);
  EXPECT_EQ(utf16_length(0xFFFF), 1u);
  EXPECT_EQ(utf16_length(0x10000), 2u);
  EXPECT_EQ(utf16_length(0x1F600), 2u);
}

TEST(Utf8, ContinuationBytesAreExactly80ToBF) {
  for (int b = 0; b < 256; ++b) EXPECT_EQ(is_continuation_byte(static_cast<char>(b)), b >= 0x80 && b <= 0xBF) << b;
}

}  // namespace
}  // namespace torvelan::text
