// The styles part: the fonts, fills, alignments and number formats that cells name by style index,
// with every colour already resolved to RGB.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/xlsx_package.hpp"
#include "platform/xlsx_reader.hpp"

namespace torvelan::xlsx {

struct CellFormat {
  int number_format = 0;
  std::size_t font = 0;
  std::size_t fill = 0;
  Alignment alignment;
};

struct Styles {
  std::vector<Font> fonts{Font{}};
  std::vector<Fill> fills{Fill{}};
  std::vector<CellFormat> cell_formats;
  std::map<int, std::string> number_format_codes;

  // An empty cell dressed in the style at this index (the workbook's first font, first fill and
  // the default alignment for no index or an unknown one).
  Cell styled_cell(std::optional<std::size_t> style) const;
  // Whether the style's number format shows numbers as dates or times.
  bool shows_date(std::optional<std::size_t> style) const;
};

// The styles the workbook's relationships name, or the defaults when it has no styles part. A styles
// or theme part that cannot be read, or one whose lists pass the reader's bounds, is an XlsxError.
Styles read_styles(const Package& package, const std::vector<Relationship>& workbook_relationships);

}  // namespace torvelan::xlsx
