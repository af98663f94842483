// The number forms of the generation's texts. Each is the same whatever the system locale; rounding
// is correct rounding of the exact double, a tie going to the even neighbour.
#pragma once

#include <cstdint>
#include <string>

namespace torvelan {

// 12345 -> "12,345".
std::string format_count(std::uint64_t count);

// Rounded to an integer and grouped like a count: 1234.5 -> "1,234".
std::string format_rate(double rate);

// Rounded to an integer, no grouping: 21.5 -> "22".
std::string format_time_left(double seconds);

// Rounded to one decimal with "." as the point, no grouping: 0.25 -> "0.2".
std::string format_elapsed(double seconds);

}  // namespace torvelan
