/*
 * Checks trim and trim_view against a fixed set of blank code points, each encoded with the local
 * UTF-8 encoder. Runs of members are stripped at both ends and kept inside the text. The nearest
 * code points outside the set are kept. Truncated, stray or overlong byte sequences are returned
 * unchanged.
 */
#include "text/trim.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace torvelan::text {
namespace {

// Picks the length by range: one byte below 0x80, two below 0x800, three below 0x10000, four
// above. For example, 0xA0 becomes C2 A0.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(Trim, RemovesEveryMemberOfTheSetAtBothEnds) {
  const char32_t members[] = {0x09, 0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,   0x1F,   0x20,  0x85,
                              0xA0, 0x1680, 0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c : members) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c));
    std::string ends = utf8(c) + utf8(c);
    // Two copies at each end show that whole runs go, while the copy between "a" and "b" stays.
    EXPECT_EQ(trim(ends + "a" + utf8(c) + "b" + ends), std::string("a").append(utf8(c)) + "b");
    EXPECT_EQ(trim_view(ends), "");
  }
}

TEST(Trim, KeepsCharactersJustOutsideTheSet) {
  // Neighbours of each range, the zero-width space and the byte-order mark.
  const char32_t others[] = {0x08,   0x0E,   0x1B,   0x21,   0x84,   0x86,   0x9F,   0xA1,
                             0x167F, 0x1681, 0x180E, 0x1FFF, 0x200B, 0x2027, 0x202A, 0x202E,
                             0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0x10085};
  for (char32_t c : others) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c));
    std::string text = utf8(c) + " x " + utf8(c);
    // The plain spaces outside are removed, but the character itself, at the new ends, is not in
    // the set and stays.
    EXPECT_EQ(trim(" " + text + " "), text);
  }
}

TEST(Trim, LeavesBrokenAndOverlongSequencesAlone) {
  // These hold the byte A0 of U+00A0 or the start C2 without forming it: a truncated lead, a lone
  // continuation, and C0 A0, an overlong form of a space.
  const std::string cases[] = {"\xC2", "x\xC2", "\xA0x", "\xC0\xA0", "\xE2\x80", "x\x80\x80"};
  for (const auto& text : cases) EXPECT_EQ(trim(text), text);
}

}  // namespace
}  // namespace torvelan::text
