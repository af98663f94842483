/*
 * Turns a workbook's day-count serial into date and time text. The serial is split into whole days
 * and a millisecond time of day. The days are moved from the chosen epoch onto a count since
 * 1970-01-01 and converted to a civil date, and the time is formatted on its own.
 */
#include "engine/serial_dates.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace torvelan {
namespace {

constexpr std::int64_t MILLISECONDS_PER_DAY = 86'400'000;

struct Civil {
  std::int64_t year;
  unsigned month, day;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  auto year_of_era = static_cast<unsigned>(year - era * 400);
  unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

Civil civil_from_days(std::int64_t days) {
  days += 719468;
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  auto day_of_era = static_cast<unsigned>(days - era * 146097);
  unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  unsigned mp = (5 * day_of_year + 2) / 153;
  unsigned day = day_of_year - (153 * mp + 2) / 5 + 1;
  unsigned month = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2), month, day};
}

// Takes milliseconds within one day and prints any fraction as six digits of microseconds, so
// 1,500 ms gives 00:00:01.500000, while a whole second gets no fraction.
std::string time_of_day(std::int64_t milliseconds) {
  char text[32];
  auto seconds = milliseconds / 1000;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  std::string result = text;
  if (milliseconds % 1000 != 0) {
    std::snprintf(text, sizeof text, ".%06d", static_cast<int>(milliseconds % 1000 * 1000));
    result += text;
  }
  return result;
}

}  // namespace

std::string serial_date_text(double serial, bool date1904) {
  if (!std::isfinite(serial)) return "#VALUE!";
  // Whole days and the fraction in [0, 1), even for negative serials.
  double fraction = std::fmod(serial, 1.0);
  if (fraction < 0) fraction += 1.0;
  double whole = std::round(serial - fraction);
  // The fraction rounds half to even, so 0.5 ms goes to the even neighbour.
  auto milliseconds = static_cast<std::int64_t>(std::nearbyint(fraction * 86400 * 1000));
  // A fraction that rounds up to a full day (86,400,000 ms) goes to the date path, where it
  // carries into the next day; 0.5 alone gives 12:00:00.
  if (serial >= 0 && serial < 1 && milliseconds < MILLISECONDS_PER_DAY) return time_of_day(milliseconds);
  // Bounds the day count before it is cast to an integer; the year check below catches dates still
  // outside 1-9999.
  if (std::fabs(whole) > 1e9) return "#VALUE!";

  // The 1900 system counts a 29 February 1900 that never was; serials before it are one day early.
  if (!date1904 && serial > 0 && serial < 60) whole += 1;
  std::int64_t epoch = date1904 ? days_from_civil(1904, 1, 1) : days_from_civil(1899, 12, 30);
  std::int64_t days = epoch + static_cast<std::int64_t>(whole) + milliseconds / MILLISECONDS_PER_DAY;
  Civil date = civil_from_days(days);
  if (date.year < 1 || date.year > 9999) return "#VALUE!";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u ", static_cast<int>(date.year), date.month, date.day);
  return text + time_of_day(milliseconds % MILLISECONDS_PER_DAY);
}

}  // namespace torvelan
