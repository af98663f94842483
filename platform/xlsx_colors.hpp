// Colours as the styles part writes them (RGB, a palette index or a theme slot, each with an
// optional tint) and their resolution to plain RGB.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/xlsx_package.hpp"
#include "platform/xlsx_reader.hpp"

namespace torvelan::xlsx {

struct StoredColor {
  enum class Kind { Automatic, Rgb, Indexed, Theme };
  Kind kind = Kind::Automatic;
  std::uint32_t value = 0;  // RGB, palette index or theme slot
  double tint = 0;          // -1 darkest .. 1 lightest
};

// The colour a colour element's attributes (rgb, indexed, theme, tint, auto) store. Never throws: a
// damaged value gives some colour rather than stop the read.
StoredColor stored_color_from(const XmlAttributes& attributes);

// The twelve colours of a theme in the order that theme="n" counts them (light 1, dark 1, light 2,
// dark 2, accents 1-6, hyperlink, followed hyperlink).
using ThemeColors = std::vector<std::uint32_t>;

// The theme's colours, or the default Office theme's when the part is absent; theme is the workbook's
// theme relationship, or null. A theme part that cannot be read is an XlsxError.
ThemeColors read_theme_colors(const Package& package, const Relationship* theme);

// The legacy 64-colour palette, which a styles part may replace with its own.
const std::vector<std::uint32_t>& default_palette();

// stored as plain RGB, its tint applied: from palette for an index and from theme for a slot. An
// automatic colour, or an index or slot past its table, is automatic (no colour).
Color resolve(const StoredColor& stored, const std::vector<std::uint32_t>& palette, const ThemeColors& theme);

}  // namespace torvelan::xlsx
