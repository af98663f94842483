// Date and time serials of a workbook shown as text.
#pragma once

#include <string>

namespace torvelan {

// "YYYY-MM-DD HH:MM:SS[.ffffff]" for the serial's day and time of day (rounded to the millisecond),
// "HH:MM:SS[.ffffff]" for a serial from 0 to below 1, "#VALUE!" for a date outside years 1-9999.
// In the 1900 system serial 1 is 1900-01-01 and 60 is the day that never was, shown as 1900-02-28;
// in the 1904 system serial n is n days after 1904-01-01.
std::string serial_date_text(double serial, bool date1904);

}  // namespace torvelan
