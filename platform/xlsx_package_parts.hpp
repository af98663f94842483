// The parts of the output package that do not depend on its rows.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace torvelan::xlsx {

struct Part {
  std::string name;
  std::string xml;
};

inline constexpr char WORKBOOK_PART[] = "xl/workbook.xml";
inline constexpr char SHEET_PART[] = "xl/worksheets/sheet1.xml";
inline constexpr char STYLES_PART[] = "xl/styles.xml";

// Content types and relationships.
std::vector<Part> fixed_parts();

// The workbook part of a workbook whose one sheet is sheet_name; with computes_on_load, it asks the
// spreadsheet program to compute every formula when it opens the workbook.
std::string workbook_xml(const std::string& sheet_name, bool computes_on_load);

// The sheet part up to its first row: the selected view and one custom-width column definition per
// (1-based column, width) pair.
std::string sheet_head(const std::vector<std::pair<int, double>>& widths);

inline constexpr char SHEET_TAIL[] =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>";

}  // namespace torvelan::xlsx
