/*
 * Pins down the text forms of counts and measured values. format_count puts a comma between each
 * group of three digits. A table checks format_rate, format_time_left and format_elapsed on the
 * same inputs. Rates are whole and grouped, time left is whole and ungrouped, and elapsed time
 * keeps one decimal. Every form rounds the exact binary value of the double, so only exact ties go
 * to the even digit.
 */
#include <iomanip>
#include <limits>

#include <gtest/gtest.h>

#include "engine/numbers.hpp"

namespace torvelan {
namespace {

TEST(Numbers, CountsGroupInThrees) {
  EXPECT_EQ(format_count(0), "0");
  EXPECT_EQ(format_count(999), "999");
  EXPECT_EQ(format_count(1000), "1,000");
  EXPECT_EQ(format_count(12345), "12,345");
  EXPECT_EQ(format_count(1234567), "1,234,567");
  // The largest uint64_t, 20 digits long, must still group in full.
  EXPECT_EQ(format_count(std::numeric_limits<std::uint64_t>::max()), "18,446,744,073,709,551,615");
}

struct Rounding {
  double value;
  const char* rate;
  const char* time_left;
  const char* elapsed;
};

void PrintTo(const Rounding& c, std::ostream* out) {
  // All the digits: the case is about which side of a tie the double lies.
  *out << std::setprecision(17) << c.value << " -> " << c.rate << ", " << c.time_left << ", " << c.elapsed;
}

class NumberForms : public ::testing::TestWithParam<Rounding> {};

TEST_P(NumberForms, RoundTheExactDoubleWithTiesToEven) {
  const auto& c = GetParam();
  EXPECT_EQ(format_rate(c.value), c.rate) << c.value;
  EXPECT_EQ(format_time_left(c.value), c.time_left) << c.value;
  EXPECT_EQ(format_elapsed(c.value), c.elapsed) << c.value;
}

// 0.25, 2.25, 2.5 and 3.5 are exact in binary, so they are true ties: 0.2, 2.2, 2 and 4 are the
// even choices. 999999.96 carries through every digit into a new group of three, and 1e20 lies
// beyond uint64_t yet must still print every digit.
INSTANTIATE_TEST_SUITE_P(Table, NumberForms,
                         ::testing::Values(Rounding{0.0, "0", "0", "0.0"}, Rounding{0.25, "0", "0", "0.2"},
                                           Rounding{0.35, "0", "0", "0.3"},  // 0.34999999999999997...
                                           Rounding{0.45, "0", "0", "0.5"},  // 0.45000000000000001...
                                           Rounding{0.75, "1", "1", "0.8"}, Rounding{2.5, "2", "2", "2.5"},
                                           Rounding{3.5, "4", "4", "3.5"}, Rounding{2.25, "2", "2", "2.2"},
                                           Rounding{1234.5, "1,234", "1234", "1234.5"},
                                           Rounding{12345.67, "12,346", "12346", "12345.7"},
                                           Rounding{1234567.05, "1,234,567", "1234567", "1234567.1"},  // just above .05
                                           Rounding{0.15, "0", "0", "0.1"},                            // just below .15
                                           Rounding{999999.96, "1,000,000", "1000000", "1000000.0"},
                                           Rounding{1e20, "100,000,000,000,000,000,000", "100000000000000000000",
                                                    "100000000000000000000.0"}));

}  // namespace
}  // namespace torvelan
