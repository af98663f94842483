#include "engine/date_format.hpp"

#include <cstdio>

#include "engine/text.hpp"
#include "text/trim.hpp"

namespace torvelan {
namespace {

// Reads the date and time forms field by field; each reader consumes its field or fails.
class DateReader {
 public:
  explicit DateReader(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }

  bool literal(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  // Exactly `count` digits.
  bool digits_exactly(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (!digit_here()) return false;
      value = value * 10 + (text_[pos_++] - '0');
    }
    return true;
  }

  // One or two digits, or (when allowed) a blank followed by one digit.
  bool small_number(bool blank_allowed, int& value) {
    if (blank_allowed && pos_ < text_.size() && text_[pos_] == ' ') {
      ++pos_;
      return digits_exactly(1, value);
    }
    if (!digits_exactly(1, value)) return false;
    if (digit_here()) value = value * 10 + (text_[pos_++] - '0');
    return true;
  }

  // One to six digits.
  bool fraction() {
    int count = 0;
    while (digit_here() && count < 7) ++pos_, ++count;
    return count >= 1 && count <= 6;
  }

 private:
  bool digit_here() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : DAYS[month - 1];
}

struct Date {
  int year = 0, month = 0, day = 0;
};

bool read_date(DateReader& in, Date& date) {
  return in.digits_exactly(4, date.year) && date.year >= 1 && in.literal('-') && in.small_number(false, date.month) &&
         date.month >= 1 && date.month <= 12 && in.literal('-') && in.small_number(true, date.day) && date.day >= 1 &&
         date.day <= days_in_month(date.year, date.month);
}

// "T" or "t", hour:minute:second, then optionally "." and a fraction; nothing may follow.
bool read_time_to_end(DateReader& in) {
  int hour = 0, minute = 0, second = 0;
  bool time = (in.literal('T') || in.literal('t')) && in.small_number(true, hour) && hour <= 23 && in.literal(':') &&
              in.small_number(false, minute) && minute <= 59 && in.literal(':') && in.small_number(false, second) &&
              second <= 59;
  if (!time) return false;
  if (in.at_end()) return true;
  return in.literal('.') && in.fraction() && in.at_end();
}

}  // namespace

std::string format_date_ddmmyyyy(std::string_view value) {
  std::string_view t = text::trim_view(value);
  DateReader in(t);
  Date date;
  if (!read_date(in, date) || !(in.at_end() || read_time_to_end(in))) return std::string(t);
  char out[3 * 12];  // room for any three ints, though a date read above always fits in 11
  std::snprintf(out, sizeof out, "%02d/%02d/%04d", date.day, date.month, date.year);
  return out;
}

}  // namespace torvelan
