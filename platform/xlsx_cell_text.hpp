// Text as the output workbook's XML holds it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvelan::xlsx {

// The most characters that one cell holds.
inline constexpr std::size_t MAX_CELL_CHARS = 32767;

// The shortest text that reads back as value ("0.1", "1e+20"); a workbook stores only finite ones.
std::string number_text(double value);

// Appends text with & < > " escaped, for an XML attribute or element. Control characters pass as
// they are, so text must come from XML (a layout's part), which cannot hold them.
void append_xml(std::string& out, std::string_view text);

// Appends a cell's inline text element: the first MAX_CELL_CHARS characters of text, where a
// literal "_xHHHH_" keeps its "_" as "_x005F_" and a control character becomes "_xHHHH_", so a
// reader undoing those escapes gets exactly the characters kept.
void append_cell_text(std::string& out, std::string_view text);

}  // namespace torvelan::xlsx
