#include "platform/xlsx_format.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace torvelan::xlsx {
namespace {

template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};

// The value named name, or fallback for a name the table does not hold.
template <typename Value, std::size_t N>
Value lookup(const Named<Value> (&table)[N], std::string_view name, Value fallback) {
  for (const auto& entry : table)
    if (entry.name == name) return entry.value;
  return fallback;
}

constexpr Named<std::uint8_t> UNDERLINES[] = {
    {"single", LXW_UNDERLINE_SINGLE},
    {"double", LXW_UNDERLINE_DOUBLE},
    {"singleAccounting", LXW_UNDERLINE_SINGLE_ACCOUNTING},
    {"doubleAccounting", LXW_UNDERLINE_DOUBLE_ACCOUNTING},
};

constexpr Named<std::uint8_t> SCRIPTS[] = {
    {"superscript", LXW_FONT_SUPERSCRIPT},
    {"subscript", LXW_FONT_SUBSCRIPT},
};

constexpr Named<std::uint8_t> PATTERNS[] = {
    {"solid", LXW_PATTERN_SOLID},
    {"mediumGray", LXW_PATTERN_MEDIUM_GRAY},
    {"darkGray", LXW_PATTERN_DARK_GRAY},
    {"lightGray", LXW_PATTERN_LIGHT_GRAY},
    {"darkHorizontal", LXW_PATTERN_DARK_HORIZONTAL},
    {"darkVertical", LXW_PATTERN_DARK_VERTICAL},
    {"darkDown", LXW_PATTERN_DARK_DOWN},
    {"darkUp", LXW_PATTERN_DARK_UP},
    {"darkGrid", LXW_PATTERN_DARK_GRID},
    {"darkTrellis", LXW_PATTERN_DARK_TRELLIS},
    {"lightHorizontal", LXW_PATTERN_LIGHT_HORIZONTAL},
    {"lightVertical", LXW_PATTERN_LIGHT_VERTICAL},
    {"lightDown", LXW_PATTERN_LIGHT_DOWN},
    {"lightUp", LXW_PATTERN_LIGHT_UP},
    {"lightGrid", LXW_PATTERN_LIGHT_GRID},
    {"lightTrellis", LXW_PATTERN_LIGHT_TRELLIS},
    {"gray125", LXW_PATTERN_GRAY_125},
    {"gray0625", LXW_PATTERN_GRAY_0625},
};

constexpr Named<std::uint8_t> HORIZONTALS[] = {
    {"left", LXW_ALIGN_LEFT},
    {"center", LXW_ALIGN_CENTER},
    {"right", LXW_ALIGN_RIGHT},
    {"fill", LXW_ALIGN_FILL},
    {"justify", LXW_ALIGN_JUSTIFY},
    {"centerContinuous", LXW_ALIGN_CENTER_ACROSS},
    {"distributed", LXW_ALIGN_DISTRIBUTED},
};

constexpr Named<std::uint8_t> VERTICALS[] = {
    {"top", LXW_ALIGN_VERTICAL_TOP},
    {"center", LXW_ALIGN_VERTICAL_CENTER},
    {"bottom", LXW_ALIGN_VERTICAL_BOTTOM},
    {"justify", LXW_ALIGN_VERTICAL_JUSTIFY},
    {"distributed", LXW_ALIGN_VERTICAL_DISTRIBUTED},
};

// libxlsxwriter reads 0 as "no colour"; black has a value of its own.
lxw_color_t rgb_of(const Color& color) { return color.rgb == 0 ? lxw_color_t{LXW_COLOR_BLACK} : color.rgb; }

void set_font(lxw_format* format, const Font& font) {
  if (!font.name.empty()) format_set_font_name(format, font.name.c_str());
  // A size that is no positive number would be written as text no reader accepts.
  if (std::isfinite(font.size) && font.size > 0) format_set_font_size(format, font.size);
  if (font.bold) format_set_bold(format);
  if (font.italic) format_set_italic(format);
  if (font.strike) format_set_font_strikeout(format);
  if (auto style = lookup(UNDERLINES, font.underline, std::uint8_t{0})) format_set_underline(format, style);
  if (auto script = lookup(SCRIPTS, font.vert_align, std::uint8_t{0})) format_set_font_script(format, script);
  if (font.color.present) format_set_font_color(format, rgb_of(font.color));
}

void set_fill(lxw_format* format, const Fill& fill) {
  auto pattern = lookup(PATTERNS, fill.pattern, std::uint8_t{LXW_PATTERN_NONE});
  // Without a pattern the colours show nothing, and libxlsxwriter would turn them into a solid fill.
  if (pattern == LXW_PATTERN_NONE) return;
  format_set_pattern(format, pattern);
  // For a solid fill libxlsxwriter swaps the two colours it is given when both are set.
  bool swapped = pattern == LXW_PATTERN_SOLID && fill.fg.present && fill.bg.present;
  const Color& fg = swapped ? fill.bg : fill.fg;
  const Color& bg = swapped ? fill.fg : fill.bg;
  if (fg.present) format_set_fg_color(format, rgb_of(fg));
  if (bg.present) format_set_bg_color(format, rgb_of(bg));
}

// The stored rotation (0-90 up, 91-180 down, 255 vertical) as libxlsxwriter's angle.
void set_rotation(lxw_format* format, int stored) {
  if (stored > 0 && stored <= 90) format_set_rotation(format, static_cast<std::int16_t>(stored));
  if (stored > 90 && stored <= 180) format_set_rotation(format, static_cast<std::int16_t>(90 - stored));
  if (stored == 255) format_set_rotation(format, 270);
}

void set_alignment(lxw_format* format, const Alignment& alignment) {
  if (auto h = lookup(HORIZONTALS, alignment.horizontal, std::uint8_t{LXW_ALIGN_NONE})) format_set_align(format, h);
  if (auto v = lookup(VERTICALS, alignment.vertical, std::uint8_t{LXW_ALIGN_NONE})) format_set_align(format, v);
  if (alignment.wrap) format_set_text_wrap(format);
  if (alignment.shrink) format_set_shrink(format);
  // 250 is the deepest indent a workbook stores.
  if (alignment.indent > 0) format_set_indent(format, static_cast<std::uint8_t>(std::min(alignment.indent, 250)));
  set_rotation(format, alignment.rotation);
}

// Number formats are not copied, so a date heading gets a display of its own.
void set_date_display(lxw_format* format, double serial) {
  if (serial < 1) {
    format_set_num_format(format, "hh:mm:ss");
  } else if (serial != std::floor(serial)) {
    format_set_num_format(format, "dd/mm/yyyy hh:mm:ss");
  } else {
    format_set_num_format(format, "dd/mm/yyyy");
  }
}

}  // namespace

lxw_format* add_cell_format(lxw_workbook* workbook, const Cell& cell) {
  lxw_format* format = workbook_add_format(workbook);
  if (!format) return nullptr;
  set_font(format, cell.font);
  set_fill(format, cell.fill);
  set_alignment(format, cell.alignment);
  if (cell.value.kind == CellKind::Number && cell.value.is_date) set_date_display(format, cell.value.number);
  return format;
}

}  // namespace torvelan::xlsx
