/*
 * Turns the colours a styles part stores into plain RGB. stored_color_from only records what an
 * element says; resolve later looks the colour up in a palette or in the theme colours, and
 * applies the tint by a round trip through hue, lightness and saturation. ThemeReader, fed by the
 * package's XML parser, fills the first clrScheme's slots on top of the default Office scheme.
 * read_theme_colors then reorders that result to the way theme="n" counts.
 */
#include "platform/xlsx_colors.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace torvelan::xlsx {
namespace {

// from_chars stops at the first non-hex character and leaves value 0 when there are no digits or
// on overflow, so "FF00ZZ" gives 0xFF00.
std::uint32_t parse_hex(std::string_view text) {
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

// Colours are written "AARRGGBB" (sometimes "RRGGBB"); the alpha never shows in a cell.
std::uint32_t parse_rgb(std::string_view text) { return parse_hex(text) & 0xFFFFFF; }

// The default Office theme, in the order of the colour scheme element (dark 1, light 1, dark 2 ...).
const ThemeColors OFFICE_SCHEME = {0x000000, 0xFFFFFF, 0x1F497D, 0xEEECE1, 0x4F81BD, 0xC0504D,
                                   0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};
// Element names of the scheme's slots, in OFFICE_SCHEME's order, so a name's index is its place in
// scheme.
const char* const SCHEME_SLOTS[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                    "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};

// theme="0" names light 1 and theme="1" dark 1 (and so on for the second pair), the reverse of the
// scheme element's own order.
ThemeColors by_theme_index(ThemeColors scheme) {
  // With the default scheme, index 0 becomes white (light 1) and index 1 black (dark 1).
  std::swap(scheme[0], scheme[1]);
  std::swap(scheme[2], scheme[3]);
  return scheme;
}

class ThemeReader : public XmlHandler {
 public:
  void start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "clrScheme") {
      // Only the first clrScheme is read; a later one leaves in_scheme_ false.
      in_scheme_ = !seen_scheme_;
      seen_scheme_ = true;
      return;
    }
    if (!in_scheme_) return;
    // slot_ stays set until the slot element ends, so the colour child nested inside it lands in
    // that slot.
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      if (name == SCHEME_SLOTS[i]) slot_ = static_cast<int>(i);
    }
    if (slot_ < 0) return;
    if (name == "srgbClr") scheme[static_cast<std::size_t>(slot_)] = parse_rgb(attributes.get("val").value_or(""));
    // A system colour carries the value it had when the file was saved.
    if (name == "sysClr")
      scheme[static_cast<std::size_t>(slot_)] = parse_rgb(attributes.get("lastClr").value_or("000000"));
  }
  void end(std::string_view name) override {
    if (name == "clrScheme") in_scheme_ = false;
    for (const char* slot : SCHEME_SLOTS) {
      if (name == slot) slot_ = -1;
    }
  }
  ThemeColors scheme = OFFICE_SCHEME;

 private:
  bool in_scheme_ = false;
  bool seen_scheme_ = false;
  int slot_ = -1;
};

struct Hls {
  double hue, lightness, saturation;  // each 0..1
};

Hls to_hls(std::uint32_t rgb) {
  double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
  double high = std::max({r, g, b}), low = std::min({r, g, b});
  double lightness = (high + low) / 2;
  if (high == low) return {0, lightness, 0};
  double delta = high - low;
  // Pure red: high 1, low 0, lightness 0.5, saturation 1 / 1 = 1, hue 0.
  double saturation = lightness <= 0.5 ? delta / (high + low) : delta / (2 - high - low);
  double hue = high == r ? (g - b) / delta : high == g ? 2 + (b - r) / delta : 4 + (r - g) / delta;
  hue /= 6;
  // Magenta gives (0 − 1) / 1 = −1, so −1/6, which wraps to 5/6.
  if (hue < 0) hue += 1;
  return {hue, lightness, saturation};
}

// hue is first wrapped into 0..1, since to_rgb passes hue ± 1/3.
double hue_to_channel(double m1, double m2, double hue) {
  if (hue < 0) hue += 1;
  if (hue > 1) hue -= 1;
  if (hue < 1.0 / 6) return m1 + (m2 - m1) * hue * 6;
  if (hue < 0.5) return m2;
  if (hue < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
  return m1;
}

std::uint32_t to_rgb(Hls hls) {
  auto channel = [](double value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
  };
  if (hls.saturation == 0) {
    std::uint32_t grey = channel(hls.lightness);
    return grey << 16 | grey << 8 | grey;
  }
  double m2 = hls.lightness <= 0.5 ? hls.lightness * (1 + hls.saturation)
                                   : hls.lightness + hls.saturation - hls.lightness * hls.saturation;
  // Red back again: m2 = 1 and m1 = 0; red at hue 1/3 gives m2, green at 0 gives m1, and blue at
  // −1/3 wraps to 2/3 and gives m1, so the result is 0xFF0000.
  double m1 = 2 * hls.lightness - m2;
  return channel(hue_to_channel(m1, m2, hls.hue + 1.0 / 3)) << 16 | channel(hue_to_channel(m1, m2, hls.hue)) << 8 |
         channel(hue_to_channel(m1, m2, hls.hue - 1.0 / 3));
}

// A tint darkens (below 0) or lightens (above 0) the colour's lightness, as the office suite does.
std::uint32_t apply_tint(std::uint32_t rgb, double tint) {
  // A NaN or infinite tint is ignored, and zero skips the HLS round trip.
  if (tint == 0 || !std::isfinite(tint)) return rgb;
  tint = std::clamp(tint, -1.0, 1.0);
  Hls hls = to_hls(rgb);
  // Lightness 0.5 becomes 0.75 with tint 0.5 and 0.375 with tint −0.25.
  hls.lightness = tint < 0 ? hls.lightness * (1 + tint) : hls.lightness * (1 - tint) + tint;
  return to_rgb(hls);
}

}  // namespace

StoredColor stored_color_from(const XmlAttributes& attributes) {
  StoredColor stored;
  // rgb wins over theme, and theme over indexed; an index that number_from yields nothing for
  // becomes 0, and with none of the three the colour stays automatic.
  if (auto rgb = attributes.get("rgb")) {
    stored = {StoredColor::Kind::Rgb, parse_rgb(*rgb)};
  } else if (auto theme = attributes.get("theme")) {
    stored = {StoredColor::Kind::Theme, number_from<std::uint32_t>(theme).value_or(0)};
  } else if (auto indexed = attributes.get("indexed")) {
    stored = {StoredColor::Kind::Indexed, number_from<std::uint32_t>(indexed).value_or(0)};
  }
  if (auto tint = attributes.get("tint")) {
    // Copied so that strtod gets a terminated string; text it cannot read gives tint 0, which
    // apply_tint leaves unapplied.
    std::string text(*tint);
    stored.tint = std::strtod(text.c_str(), nullptr);
  }
  return stored;
}

ThemeColors read_theme_colors(const Package& package, const Relationship* theme) {
  // With no theme relationship or no such part, the default scheme is used, reordered like a read
  // one.
  if (!theme || !package.has_part(theme->target)) return by_theme_index(OFFICE_SCHEME);
  ThemeReader reader;
  package.parse_part(theme->target, reader, SMALL_PART_LIMIT);
  return by_theme_index(reader.scheme);
}

const std::vector<std::uint32_t>& default_palette() {
  // 64 entries; the first eight appear twice, at 0 and at 8.
  static const std::vector<std::uint32_t> palette = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF, 0xFF0000,
      0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
      0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080,
      0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99,
      0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699,
      0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  return palette;
}

Color resolve(const StoredColor& stored, const std::vector<std::uint32_t>& palette, const ThemeColors& theme) {
  const std::vector<std::uint32_t>* table = nullptr;
  switch (stored.kind) {
    case StoredColor::Kind::Automatic:
      return Color{};
    case StoredColor::Kind::Rgb:
      return Color{true, apply_tint(stored.value, stored.tint)};
    case StoredColor::Kind::Indexed:
      table = &palette;
      break;
    case StoredColor::Kind::Theme:
      table = &theme;
      break;
  }
  // Past the table lie the system's foreground and background (64, 65): automatic colours.
  if (stored.value >= table->size()) return Color{};
  return Color{true, apply_tint((*table)[stored.value], stored.tint)};
}

}  // namespace torvelan::xlsx
