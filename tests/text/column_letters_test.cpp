/*
 * Tests the two conversions between a 1-based column number and its letters, which work as base 26
 * with digits A=1 through Z=26 and no zero digit. Each table case is checked both ways, and every
 * number up to 20000 must survive the round trip. Numbers below one give no letters, and over-long
 * letters stop at the largest 64-bit value instead of wrapping. Any other character counts as a
 * digit worth its code point minus 64, and ill-formed UTF-8 counts as U+FFFD.
 */
#include "text/column_letters.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace torvelan::text {
namespace {

TEST(ColumnLetters, NumbersAndLettersMatch) {
  const struct {
    long long index;
    std::string letters;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& c : cases) {
    EXPECT_EQ(excel_column_letter(c.index), c.letters);
    EXPECT_EQ(excel_letter_to_index(c.letters), static_cast<std::uint64_t>(c.index));
  }
  for (long long i = 1; i <= 20000; ++i)
    ASSERT_EQ(excel_letter_to_index(excel_column_letter(i)), static_cast<std::uint64_t>(i));
  const long long big = std::numeric_limits<long long>::max();
  // The largest long long must come back whole as an unsigned 64-bit index.
  EXPECT_EQ(excel_letter_to_index(excel_column_letter(big)), static_cast<std::uint64_t>(big));
}

TEST(ColumnLetters, NothingBelowOne) {
  EXPECT_EQ(excel_column_letter(0), "");
  EXPECT_EQ(excel_column_letter(-5), "");
  // This is the most negative long long, which has no positive counterpart in the type; it still
  // yields empty.
  EXPECT_EQ(excel_column_letter(std::numeric_limits<long long>::min()), "");
  EXPECT_EQ(excel_letter_to_index(""), 0u);
}

TEST(ColumnLetters, LongLettersSaturateInsteadOfWrapping) {
  constexpr auto MAX = std::numeric_limits<std::uint64_t>::max();
  // 26^14 already exceeds 64 bits.
  EXPECT_EQ(excel_letter_to_index(std::string(14, 'Z')), MAX);
  EXPECT_EQ(excel_letter_to_index(std::string(1000, 'A')), MAX);
  // Once the total has saturated, the trailing "@" digits (worth 0) do not bring it back down.
  EXPECT_EQ(excel_letter_to_index(std::string(200, 'Z') + "@@@@"), MAX);
  // The letters of 2^64 - 1 itself still count exactly; one step more saturates.
  std::string letters_of_max;
  // This builds the letters of MAX with the bijective rule: (n-1)%26 gives the last letter and
  // (n-1)/26 the rest. For n=27, 26%26=0 gives 'A' and 26/26=1 gives 'A', so "AA".
  for (std::uint64_t n = MAX; n > 0; n = (n - 1) / 26)
    letters_of_max.insert(0, 1, static_cast<char>('A' + (n - 1) % 26));
  EXPECT_EQ(excel_letter_to_index(letters_of_max), MAX);
  EXPECT_EQ(excel_letter_to_index(letters_of_max + "A"), MAX);
  std::string one_more = letters_of_max;
  // The last letter must not be 'Z', so that incrementing it stays a letter and adds exactly one,
  // to 2^64.
  ASSERT_NE(one_more.back(), 'Z');
  ++one_more.back();
  EXPECT_EQ(excel_letter_to_index(one_more), MAX);
  std::uint64_t previous = 0;
  // Strings of 'B' grow past 64 bits within 40 letters; the totals must never fall, which a wrap
  // would show.
  for (std::size_t n = 1; n <= 40; ++n) {
    std::uint64_t value = excel_letter_to_index(std::string(n, 'B'));
    EXPECT_GE(value, previous) << n;
    previous = value;
  }
}

TEST(ColumnLetters, CharactersOutsideTheLettersCountByCodePoint) {
  // 'a' is 97, and 97-64 = 33.
  EXPECT_EQ(excel_letter_to_index("a"), 33u);
  EXPECT_EQ(excel_letter_to_index("@"), 0u);
  EXPECT_EQ(excel_letter_to_index("1"), 0u);  // below "A": never negative
  // '1' is 49 and counts as -15, so "B1" = 2*26 - 15 = 37. A digit may lower the total, but a lone
  // "1" gives 0.
  EXPECT_EQ(excel_letter_to_index("B1"), 2u * 26 - 15);
  // "Ñ" is U+00D1, two bytes in UTF-8 but one digit: 0xD1-64 = 145.
  EXPECT_EQ(excel_letter_to_index("Ñ"), 0xD1u - 64);
  // Ill-formed bytes count U+FFFD once for each longest start of a character they hold.
  constexpr std::uint64_t BAD = 0xFFFD - 64;
  // E2 80 is a truncated start of a three-byte character, so it counts as one U+FFFD, then 'A'
  // adds 1.
  EXPECT_EQ(excel_letter_to_index("\xe2\x80"
                                  "A"),
            BAD * 26 + 1);
  // C0 starts no character, so each byte is a separate U+FFFD digit.
  EXPECT_EQ(excel_letter_to_index("\xc0\x80"), BAD * 26 + BAD);
}

}  // namespace
}  // namespace torvelan::text
