// The output workbook's styles part: the default format, then one format per styled header cell,
// each carrying the layout cell's font, fill and alignment.
#pragma once

#include <string>
#include <vector>

#include "platform/xlsx_reader.hpp"

namespace torvelan::xlsx {

class StyleSheet {
 public:
  // The index of a format for cell; a number that the layout shows as a date gets a date display.
  int add(const Cell& cell);
  // The whole styles part.
  std::string xml() const;

 private:
  std::vector<std::string> fonts_{"<font><sz val=\"11\"/><name val=\"Calibri\"/></font>"};
  std::vector<std::string> fills_{"<fill><patternFill patternType=\"none\"/></fill>",
                                  "<fill><patternFill patternType=\"gray125\"/></fill>"};
  std::vector<std::string> formats_{"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"};
};

}  // namespace torvelan::xlsx
