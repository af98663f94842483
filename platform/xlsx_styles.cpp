/*
 * Reads a workbook's styles part into Styles: StylesReader collects fonts, fills, cell formats,
 * number format codes and any custom palette while Expat walks the part, keeping every colour as
 * it is stored. read_styles then resolves each stored colour against the palette and the theme and
 * moves the results into Styles, whose styled_cell and shows_date look a format up by a cell's
 * style index. A list from the part replaces a default only when it is non-empty, so read_styles
 * leaves Styles with at least one font and one fill.
 */
#include "platform/xlsx_styles.hpp"

#include "platform/xlsx_colors.hpp"
#include "platform/xlsx_limits.hpp"
#include "platform/xlsx_number_formats.hpp"

namespace torvelan::xlsx {
namespace {

template <typename Number>
Number number_or(std::optional<std::string_view> text, Number fallback) {
  // An absent attribute, an empty one or one that is not wholly a number gives fallback; for
  // example "12.5" read as an int is not wholly an int, so the fallback is returned.
  return number_from<Number>(text).value_or(fallback);
}

// Only "1" and "true" count as set; an absent attribute, "0", "false" or anything else is off.
bool flag(std::optional<std::string_view> text) { return text && (*text == "1" || *text == "true"); }

// <b/>, <i/> ... mean on unless their val says otherwise.
bool on_unless_off(const XmlAttributes& attributes) {
  auto val = attributes.get("val");
  // <b/> gives true; <b val="0"/> or <b val="false"/> gives false, and any other val counts as on.
  return !val || (*val != "0" && *val != "false");
}

// A gradient has no pattern: its fill's pattern stays "none".
Gradient gradient_from(const XmlAttributes& attributes) {
  Gradient gradient;
  // Any type other than "path", including a missing one, reads as linear; the degree and each edge
  // position default to 0.
  gradient.type = attributes.get("type") == "path" ? "path" : "linear";
  gradient.degree = number_or(attributes.get("degree"), 0.0);
  gradient.left = number_or(attributes.get("left"), 0.0);
  gradient.right = number_or(attributes.get("right"), 0.0);
  gradient.top = number_or(attributes.get("top"), 0.0);
  gradient.bottom = number_or(attributes.get("bottom"), 0.0);
  return gradient;
}

// A font as read, its colour kept unresolved until the palette and theme are known.
struct RawFont {
  Font font;
  StoredColor color;
};

// A fill as read; read_styles resolves fg, bg and stop_colors into fill.
struct RawFill {
  Fill fill;
  StoredColor fg, bg;
  std::vector<StoredColor> stop_colors;  // one per gradient stop
};

// Reads the part by section: depth 1 is the root, and each element at depth 2 names the section
// that decides what its descendants mean until it closes.
class StylesReader : public XmlHandler {
 public:
  void start(std::string_view name, const XmlAttributes& attributes) override {
    ++depth_;
    if (depth_ == 2) section_ = name;
    if (section_ == "numFmts" && name == "numFmt") {
      // A numFmt without a numeric numFmtId is kept under -1; a missing formatCode becomes an
      // empty code.
      append_bounded(number_format_codes,
                     std::pair(number_or(attributes.get("numFmtId"), -1),
                               std::string(attributes.get("formatCode").value_or(""))),
                     MAX_LIST_ENTRIES, "number formats");
    } else if (section_ == "fonts") {
      start_font(name, attributes);
    } else if (section_ == "fills") {
      start_fill(name, attributes);
    } else if (section_ == "cellXfs") {
      start_cell_format(name, attributes);
    } else if (section_ == "colors" && name == "rgbColor") {
      append_bounded(palette, stored_color_from(attributes).value, MAX_LIST_ENTRIES, "palette colours");
    }
  }
  void end(std::string_view /*name*/) override {
    // Leaving a depth-2 element clears the section, so elements of a later section are not read as
    // its children.
    if (--depth_ == 1) section_.clear();
  }

  std::vector<RawFont> fonts;
  std::vector<RawFill> fills;
  std::vector<CellFormat> cell_formats;
  std::map<int, std::string> number_format_codes;
  std::vector<std::uint32_t> palette;  // a custom palette; empty for the default one

 private:
  void start_font(std::string_view name, const XmlAttributes& attributes) {
    if (name == "font") {
      append_bounded(fonts, RawFont{}, MAX_LIST_ENTRIES, "fonts");
      return;
    }
    // Font properties seen before any font element have no font to go to and are dropped.
    if (fonts.empty()) return;
    RawFont& raw = fonts.back();
    Font& font = raw.font;
    if (name == "b")
      font.bold = on_unless_off(attributes);
    else if (name == "i")
      font.italic = on_unless_off(attributes);
    else if (name == "strike")
      font.strike = on_unless_off(attributes);
    else if (name == "u") {
      // <u/> with no val means a single underline; "none" is stored as empty, as is a baseline
      // vertical position below, so empty always means no effect.
      std::string_view style = attributes.get("val").value_or("single");
      font.underline = style == "none" ? "" : std::string(style);
    } else if (name == "vertAlign") {
      std::string_view position = attributes.get("val").value_or("");
      font.vert_align = position == "baseline" ? "" : std::string(position);
    } else if (name == "sz")
      font.size = number_or(attributes.get("val"), font.size);
    else if (name == "name")
      font.name = attributes.get("val").value_or(font.name);
    else if (name == "color")
      raw.color = stored_color_from(attributes);
  }

  void start_fill(std::string_view name, const XmlAttributes& attributes) {
    if (name == "fill") {
      append_bounded(fills, RawFill{}, MAX_LIST_ENTRIES, "fills");
      return;
    }
    if (fills.empty()) return;
    RawFill& raw = fills.back();
    if (name == "gradientFill") {
      raw.fill.gradient = gradient_from(attributes);
      raw.stop_colors.clear();  // stops and their colours go in step
    } else if (name == "stop" && raw.fill.gradient) {
      append_bounded(raw.fill.gradient->stops, GradientStop{number_or(attributes.get("position"), 0.0), {}},
                     MAX_LIST_ENTRIES, "gradient stops");
      raw.stop_colors.emplace_back();
    } else if (name == "color" && !raw.stop_colors.empty())
      raw.stop_colors.back() = stored_color_from(attributes);
    else if (name == "patternFill")
      raw.fill.pattern = attributes.get("patternType").value_or("none");
    else if (name == "fgColor")
      raw.fg = stored_color_from(attributes);
    else if (name == "bgColor")
      raw.bg = stored_color_from(attributes);
  }

  void start_cell_format(std::string_view name, const XmlAttributes& attributes) {
    if (name == "xf") {
      CellFormat format;
      // Missing or non-numeric ids fall back to 0, the first number format, font and fill; a font
      // or fill id beyond the lists is handled by styled_cell.
      format.number_format = number_or(attributes.get("numFmtId"), 0);
      format.font = number_or<std::size_t>(attributes.get("fontId"), 0);
      format.fill = number_or<std::size_t>(attributes.get("fillId"), 0);
      append_bounded(cell_formats, format, MAX_LIST_ENTRIES, "cell formats");
    } else if (name == "alignment" && !cell_formats.empty()) {
      // The alignment goes to the latest xf; a "general" horizontal alignment is stored as empty,
      // the same as an absent one.
      Alignment& alignment = cell_formats.back().alignment;
      std::string_view horizontal = attributes.get("horizontal").value_or("");
      alignment.horizontal = horizontal == "general" ? "" : std::string(horizontal);
      alignment.vertical = attributes.get("vertical").value_or("");
      alignment.wrap = flag(attributes.get("wrapText"));
      alignment.shrink = flag(attributes.get("shrinkToFit"));
      // Indent and rotation that are absent or not whole numbers read as 0.
      alignment.indent = number_or(attributes.get("indent"), 0);
      alignment.rotation = number_or(attributes.get("textRotation"), 0);
    }
  }

  int depth_ = 0;
  std::string section_;
};

}  // namespace

// Starting from the first font and fill lets a missing or out-of-range index, or a format naming a
// font or fill past the lists, still give a usable cell; for example style 5 with three formats
// gives the defaults.
Cell Styles::styled_cell(std::optional<std::size_t> style) const {
  Cell cell;
  cell.font = fonts.front();
  cell.fill = fills.front();
  if (!style || *style >= cell_formats.size()) return cell;
  const CellFormat& format = cell_formats[*style];
  if (format.font < fonts.size()) cell.font = fonts[format.font];
  if (format.fill < fills.size()) cell.fill = fills[format.fill];
  cell.alignment = format.alignment;
  return cell;
}

bool Styles::shows_date(std::optional<std::size_t> style) const {
  if (!style || *style >= cell_formats.size()) return false;
  // When the part defines a code for the format's id, is_date_format judges that code; otherwise
  // it gets the id with no code.
  int id = cell_formats[*style].number_format;
  auto code = number_format_codes.find(id);
  if (code == number_format_codes.end()) return is_date_format(id, std::nullopt);
  return is_date_format(id, code->second);
}

Styles read_styles(const Package& package, const std::vector<Relationship>& workbook_relationships) {
  Styles styles;
  const Relationship* part = find_by_kind(workbook_relationships, "styles");
  // No styles part, or a relationship to a part the package lacks, leaves the single default font
  // and fill.
  if (!part || !package.has_part(part->target)) return styles;
  StylesReader reader;
  package.parse_part(part->target, reader, SMALL_PART_LIMIT);

  // Colours are resolved only after the whole part is read, because the palette may come later in
  // the part than the fonts and fills that use its indices.
  ThemeColors theme = read_theme_colors(package, find_by_kind(workbook_relationships, "theme"));
  // A part without rgbColor entries uses the default palette.
  const std::vector<std::uint32_t>& palette = reader.palette.empty() ? default_palette() : reader.palette;
  // The part's fonts replace the default only when it has some, keeping fonts non-empty for
  // styled_cell's fonts.front(); fills below follow the same rule.
  if (!reader.fonts.empty()) styles.fonts.clear();
  for (RawFont& raw : reader.fonts) {
    raw.font.color = resolve(raw.color, palette, theme);
    styles.fonts.push_back(std::move(raw.font));
  }
  if (!reader.fills.empty()) styles.fills.clear();
  for (RawFill& raw : reader.fills) {
    raw.fill.fg = resolve(raw.fg, palette, theme);
    raw.fill.bg = resolve(raw.bg, palette, theme);
    // stop_colors gets one entry per stop, so index i names the same stop in both lists, and it is
    // non-empty only when the fill has a gradient.
    for (std::size_t i = 0; i < raw.stop_colors.size(); ++i)
      raw.fill.gradient->stops[i].color = resolve(raw.stop_colors[i], palette, theme);
    styles.fills.push_back(std::move(raw.fill));
  }
  styles.cell_formats = std::move(reader.cell_formats);
  styles.number_format_codes = std::move(reader.number_format_codes);
  return styles;
}

}  // namespace torvelan::xlsx
