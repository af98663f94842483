// The layout workbook's headings: the cells of row 1 of its active sheet, read as text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xlsx_reader.hpp"

namespace torvelan {

// The text a cell value stands for; nullopt for a cell without value. Numbers keep whole vs
// decimal form as stored, dates follow the workbook's date system, formulas read "=" + text.
std::optional<std::string> cell_text_form(const xlsx::CellValue& value, bool date1904);

// Row 1 of the layout's active sheet from column A up to the first cell without value or whose
// text form is blank, each heading trimmed. Throws xlsx::XlsxError for a workbook it cannot read.
std::vector<std::string> read_layout_headings(const std::string& path);

}  // namespace torvelan
