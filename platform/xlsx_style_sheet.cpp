/*
 * Builds a styles part from Cell formatting. Each add call turns the cell's font, fill and
 * alignment into XML text and reuses an identical font or fill already listed, or appends it. It
 * then always appends a new cell format and returns that format's index. xml() writes the lists in
 * that same order, so an index returned by add is the cell's position in cellXfs. Names outside
 * the sets a styles part allows are left out rather than written.
 */
#include "platform/xlsx_style_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/xlsx_cell_text.hpp"

namespace torvelan::xlsx {
namespace {

constexpr std::string_view MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// What a styles part may name; anything else read from a layout is left out.
constexpr std::string_view UNDERLINES[] = {"single", "double", "singleAccounting", "doubleAccounting"};
constexpr std::string_view SCRIPTS[] = {"superscript", "subscript"};
constexpr std::string_view PATTERNS[] = {"solid",           "mediumGray",    "darkGray",  "lightGray", "darkHorizontal",
                                         "darkVertical",    "darkDown",      "darkUp",    "darkGrid",  "darkTrellis",
                                         "lightHorizontal", "lightVertical", "lightDown", "lightUp",   "lightGrid",
                                         "lightTrellis",    "gray125",       "gray0625"};
constexpr std::string_view HORIZONTALS[] = {"left",    "center",           "right",      "fill",
                                            "justify", "centerContinuous", "distributed"};
constexpr std::string_view VERTICALS[] = {"top", "center", "bottom", "justify", "distributed"};

// Number formats are not copied, so a date heading gets a display of its own.
struct DateDisplay {
  int id;
  std::string_view code;
};
// Custom number format ids start at 164. xml() always declares these three, whether or not any
// cell uses them.
constexpr DateDisplay TIME_ONLY{164, "hh:mm:ss"};
constexpr DateDisplay DATE_AND_TIME{165, "dd/mm/yyyy hh:mm:ss"};
constexpr DateDisplay DATE_ONLY{166, "dd/mm/yyyy"};

template <std::size_t N>
bool known(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The leading space lets attributes be joined straight onto an element name. The value is escaped
// through append_xml.
std::string attribute(std::string_view name, std::string_view value) {
  std::string out = " ";
  out += name;
  out += "=\"";
  append_xml(out, value);
  return out + "\"";
}

std::string color(std::string_view element, const Color& c) {
  char rgb[16];
  // Written as ARGB with an opaque alpha, so 0x1F4E79 becomes "FF1F4E79". Bits above the low 24
  // are masked off.
  std::snprintf(rgb, sizeof rgb, "FF%06X", static_cast<unsigned>(c.rgb & 0xFFFFFF));
  std::string out = "<";
  out += element;
  return out + attribute("rgb", rgb) + "/>";
}

std::string font_xml(const Font& font) {
  std::string out = "<font>";
  if (font.bold) out += "<b/>";
  if (font.italic) out += "<i/>";
  if (font.strike) out += "<strike/>";
  // single is the underline's default value, so it is written as a bare <u/>.
  if (known(UNDERLINES, font.underline))
    out += font.underline == "single" ? "<u/>" : "<u" + attribute("val", font.underline) + "/>";
  if (known(SCRIPTS, font.vert_align)) out += "<vertAlign" + attribute("val", font.vert_align) + "/>";
  // A size that is no positive number would be written as text no reader accepts.
  double size = std::isfinite(font.size) && font.size > 0 ? font.size : 11;
  out += "<sz" + attribute("val", number_text(size)) + "/>";
  if (font.color.present) out += color("color", font.color);
  // An empty name falls back to Calibri, the same as the Font default.
  out += "<name" + attribute("val", font.name.empty() ? "Calibri" : font.name) + "/>";
  return out + "</font>";
}

// A stop without a colour of its own takes the automatic one.
std::string stop_color(const Color& c) { return c.present ? color("color", c) : "<color auto=\"1\"/>"; }

std::string gradient_xml(const Gradient& gradient) {
  std::string out = "<fill><gradientFill";
  // linear is the default gradient type and needs no attribute.
  if (gradient.type == "path") out += " type=\"path\"";
  for (auto [name, value] : {std::pair{"degree", gradient.degree},
                             {"left", gradient.left},
                             {"right", gradient.right},
                             {"top", gradient.top},
                             {"bottom", gradient.bottom}}) {
    // Zero is each of these attributes' default, and a non-finite value has no text form, so both
    // are omitted.
    if (std::isfinite(value) && value != 0) out += attribute(name, number_text(value));
  }
  out += ">";
  for (const GradientStop& stop : gradient.stops) {
    double position = std::isfinite(stop.position) ? stop.position : 0;
    out += "<stop" + attribute("position", number_text(position)) + ">" + stop_color(stop.color) + "</stop>";
  }
  return out + "</gradientFill></fill>";
}

// Without a pattern the colours show nothing.
std::string fill_xml(const Fill& fill) {
  if (fill.gradient) return gradient_xml(*fill.gradient);
  // "none" is not in PATTERNS, so a fill without a pattern yields empty text, and add then gives
  // it fill id 0.
  if (!known(PATTERNS, fill.pattern)) return {};
  std::string out = "<fill><patternFill" + attribute("patternType", fill.pattern) + ">";
  if (fill.fg.present) out += color("fgColor", fill.fg);
  if (fill.bg.present) out += color("bgColor", fill.bg);
  return out + "</patternFill></fill>";
}

std::string alignment_xml(const Alignment& alignment) {
  std::string attributes;
  if (known(HORIZONTALS, alignment.horizontal)) attributes += attribute("horizontal", alignment.horizontal);
  if (known(VERTICALS, alignment.vertical)) attributes += attribute("vertical", alignment.vertical);
  if (alignment.wrap) attributes += " wrapText=\"1\"";
  if (alignment.shrink) attributes += " shrinkToFit=\"1\"";
  // 250 is the deepest indent a workbook stores.
  if (alignment.indent > 0) attributes += attribute("indent", std::to_string(std::min(alignment.indent, 250)));
  // Rotation 0 is the default and is omitted. Values outside 1..180, other than 255, are dropped.
  bool rotation = (alignment.rotation > 0 && alignment.rotation <= 180) || alignment.rotation == 255;
  if (rotation) attributes += attribute("textRotation", std::to_string(alignment.rotation));
  return attributes.empty() ? std::string() : "<alignment" + attributes + "/>";
}

// A value that is not a date keeps id 0, the built-in general format. A date below 1 is a time
// only, so 0.25 gives 164. A fractional value of 1 or more has both parts, so 45000.5 gives 165. A
// whole value is a date only, so 45000 gives 166.
int date_display(const CellValue& value) {
  if (value.kind != CellKind::Number || !value.is_date) return 0;
  if (value.number < 1) return TIME_ONLY.id;
  return value.number != std::floor(value.number) ? DATE_AND_TIME.id : DATE_ONLY.id;
}

// The index of xml in list, added when new.
std::size_t index_in(std::vector<std::string>& list, std::string xml) {
  // A linear search on the exact XML text, so identical fonts or fills share one index. The cost
  // grows with the length of the list.
  auto found = std::find(list.begin(), list.end(), xml);
  if (found != list.end()) return static_cast<std::size_t>(found - list.begin());
  list.push_back(std::move(xml));
  return list.size() - 1;
}

template <typename List>
std::string counted(std::string_view element, const List& items) {
  std::string out = "<";
  out += element;
  // count is the number of items written inside the element.
  out += attribute("count", std::to_string(std::size(items))) + ">";
  for (const auto& item : items) out += item;
  out += "</";
  out += element;
  return out + ">";
}

}  // namespace

int StyleSheet::add(const Cell& cell) {
  std::size_t font = index_in(fonts_, font_xml(cell.font));
  std::string fill = fill_xml(cell.fill);
  std::size_t fill_id = fill.empty() ? 0 : index_in(fills_, std::move(fill));
  std::string alignment = alignment_xml(cell.alignment);
  // numFmtId selects a date display or the general format. borderId and xfId are 0 because xml()
  // writes exactly one border and one cell style format.
  std::string xf = "<xf" + attribute("numFmtId", std::to_string(date_display(cell.value))) +
                   attribute("fontId", std::to_string(font)) + attribute("fillId", std::to_string(fill_id)) +
                   " borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\"";
  // With no alignment, the xf closes itself and carries no applyAlignment.
  xf += alignment.empty() ? "/>" : " applyAlignment=\"1\">" + alignment + "</xf>";
  // Formats are never shared, so two equal cells get two entries.
  formats_.push_back(std::move(xf));
  return static_cast<int>(formats_.size() - 1);
}

std::string StyleSheet::xml() const {
  std::vector<std::string> displays;
  for (const DateDisplay& d : {TIME_ONLY, DATE_AND_TIME, DATE_ONLY})
    displays.push_back("<numFmt" + attribute("numFmtId", std::to_string(d.id)) + attribute("formatCode", d.code) +
                       "/>");
  // The fixed border, the single cellStyleXfs entry and the Normal cell style are what the 0
  // indices written by add point to.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet" + attribute("xmlns", MAIN_NS) +
         ">" + counted("numFmts", displays) + counted("fonts", fonts_) + counted("fills", fills_) +
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>" +
         counted("cellXfs", formats_) +
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
}

}  // namespace torvelan::xlsx
