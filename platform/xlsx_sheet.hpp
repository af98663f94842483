// One pass over a worksheet part: the cells of row 1 as written, the column definitions and the
// merged ranges that start in row 1. Nothing of the other rows is kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/xlsx_package.hpp"
#include "platform/xlsx_reader.hpp"

namespace torvelan::xlsx {

struct RawFormula {
  std::string text;
  std::string type;                         // "normal", "shared", "array", "dataTable"
  std::optional<std::string> shared_index;  // si, for a shared formula
  FormulaAttributes attributes{};           // those a copy of the cell keeps
};

struct RawCell {
  int column = 0;
  std::optional<std::size_t> style;
  std::string type = "n";                  // the t attribute
  std::optional<std::string> value;        // <v>
  std::optional<std::string> inline_text;  // <is>
  std::optional<RawFormula> formula;       // <f>
};

// Columns first..last of row 1 lie in one merged range starting at first.
struct MergedSpan {
  int first = 0;
  int last = 0;
};

struct SheetScan {
  std::vector<RawCell> row1;  // in file order
  std::vector<ColumnDef> columns;
  std::vector<MergedSpan> merged;
};

// Streams the worksheet part_name under the streamed-part limit. A cell reference that is not one,
// a cell past column XFD, an overlong text and every fault of the part are XlsxErrors.
SheetScan scan_sheet(const Package& package, const std::string& part_name);

}  // namespace torvelan::xlsx
