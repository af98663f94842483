// The workbook part: its date system and which part holds the active sheet.
#pragma once

#include <string>
#include <vector>

#include "platform/xlsx_package.hpp"

namespace torvelan::xlsx {

struct Workbook {
  bool date1904 = false;
  std::vector<Relationship> relationships;  // the workbook part's
  std::string active_sheet_part;            // a worksheet; checked to exist
};

// Follows the package to its workbook and the workbook to its active sheet. A chartsheet or any
// other kind of sheet, or a sheet that is missing, is an XlsxError.
Workbook read_workbook(const Package& package);

}  // namespace torvelan::xlsx
