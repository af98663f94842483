// Text as the output workbook's XML holds it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvelan::xlsx {

// The most a cell holds, counted as the office suite counts: in UTF-16 units, so a character
// beyond U+FFFF takes two.
inline constexpr std::size_t MAX_CELL_UNITS = 32767;

// The shortest text that reads back as value ("0.1", "1e+20"); a workbook stores only finite ones.
std::string number_text(double value);

// Appends text with & < > " escaped, for an XML attribute or element. Control characters pass as
// they are, so text must come from XML (a layout's part), which cannot hold them.
void append_xml(std::string& out, std::string_view text);

// Appends a cell's inline text element: the whole characters of UTF-8 text that fit in
// MAX_CELL_UNITS, where a literal "_xHHHH_" keeps its "_" as "_x005F_" and every character XML
// cannot hold (control characters, U+FFFE, U+FFFF) and a carriage return become "_xHHHH_", so a
// reader undoing those escapes gets exactly the characters kept. The escapes do not count against
// the limit. Ill-formed UTF-8 is written as U+FFFD.
void append_cell_text(std::string& out, std::string_view text);

}  // namespace torvelan::xlsx
