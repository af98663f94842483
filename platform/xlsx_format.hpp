// Turns a layout cell's font, fill and alignment into a format of the output workbook.
#pragma once

#include "platform/xlsx_reader.hpp"

struct lxw_format;
struct lxw_workbook;

namespace torvelan::xlsx {

// A new format of workbook carrying cell's font, fill and alignment, and a date display for a
// number that the layout shows as a date.
lxw_format* add_cell_format(lxw_workbook* workbook, const Cell& cell);

}  // namespace torvelan::xlsx
