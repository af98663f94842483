/*
 * Sets up the window's look in a fixed order: point scaling, then the theme "clam", then a rebuilt
 * progress-bar layout, then one configure call per entry of the style table and a map call where
 * the entry has one. font and pair build the Tcl lists the table uses as option values. Each call
 * goes straight to Tk through tk.call, so any refusal throws out of _configure_styles partway
 * through.
 */
#include "ui/styles.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace torvelan {

// Without a slant the description has two words: font("Segoe UI", 10) gives the list {"Segoe UI"
// 10}; with one it has a third word.
tk::Obj font(const char* family, int size, const char* slant) {
  if (slant == nullptr) return tk::Obj::list({family, size});
  return tk::Obj::list({family, size, slant});
}

// Always a two-item Tcl list, so pair(16, 8) reaches Tk as the single value {16 8}.
tk::Obj pair(int first, int second) { return tk::Obj::list({first, second}); }

namespace {

// One row of the style table: options are spliced word by word after the style's name in
// "ttk::style configure"; a map call is made only when mapped_option is set, with state_map passed
// as one list.
struct StyleDefinition {
  const char* style;
  tk::Words options;          // option, value, option, value...
  const char* mapped_option;  // nullptr when the style has no state map
  tk::Words state_map;        // state, value, state, value...
};

// The table is built anew on each call and applied in vector order, with "." first as the root
// style. segoe_10, semibold_10 and focus_border are shared by several rows.
std::vector<StyleDefinition> style_definitions() {
  const tk::Obj segoe_10 = font("Segoe UI", 10);
  const tk::Obj semibold_10 = font("Segoe UI Semibold", 10);
  // The border takes ACCENT while the widget has focus and BORDER otherwise; used by TEntry and
  // TCombobox.
  const tk::Words focus_border{"focus", ACCENT, "!focus", BORDER};
  return {
      {".", {"-font", segoe_10, "-background", BG_MAIN}, nullptr, {}},
      {"Card.TLabelframe",
       {"-background", BG_CARD, "-relief", "flat", "-borderwidth", 1, "-bordercolor", BORDER},
       nullptr,
       {}},
      {"Card.TLabelframe.Label",
       {"-background", BG_CARD, "-foreground", ACCENT, "-font", font("Segoe UI Semibold", 11)},
       nullptr,
       {}},
      {"CardMuted.TLabel",
       {"-background", BG_CARD, "-foreground", TEXT_MUTED, "-font", font("Segoe UI", 9)},
       nullptr,
       {}},
      {"Step.TLabel", {"-background", BG_CARD, "-foreground", ACCENT, "-font", semibold_10}, nullptr, {}},
      {"MapHeader.TLabel",
       {"-background", "#f8fafc", "-foreground", TEXT_MUTED, "-font", font("Segoe UI Semibold", 9)},
       nullptr,
       {}},
      {"TFrame", {"-background", BG_MAIN}, nullptr, {}},
      {"Card.TFrame", {"-background", BG_CARD}, nullptr, {}},
      {"MapRow.TFrame", {"-background", BG_CARD}, nullptr, {}},
      {"MapRowAlt.TFrame", {"-background", "#f8fafc"}, nullptr, {}},
      {"MapHeaderRow.TFrame", {"-background", "#f8fafc"}, nullptr, {}},
      {"TEntry",
       {"-fieldbackground", "white", "-borderwidth", 1, "-relief", "solid", "-padding", pair(8, 5)},
       "-bordercolor",
       focus_border},
      {"Accent.TButton",
       {"-font", semibold_10, "-background", ACCENT, "-foreground", "white", "-borderwidth", 0, "-padding",
        pair(16, 8)},
       "-background",
       {"active", ACCENT_HOVER, "disabled", "#94a3b8"}},
      {"Green.TButton",
       {"-font", semibold_10, "-background", ACCENT_GREEN, "-foreground", "white", "-borderwidth", 0, "-padding",
        pair(16, 8)},
       "-background",
       {"active", ACCENT_GREEN_HOVER, "disabled", "#94a3b8"}},
      {"Secondary.TButton",
       {"-font", segoe_10, "-background", "#e2e8f0", "-foreground", TEXT_DARK, "-borderwidth", 0, "-padding",
        pair(12, 7)},
       "-background",
       {"active", "#cbd5e1"}},
      {"Small.TButton",
       {"-font", font("Segoe UI", 9), "-background", "#e2e8f0", "-foreground", TEXT_DARK, "-borderwidth", 0, "-padding",
        pair(10, 5)},
       "-background",
       {"active", "#cbd5e1"}},
      {"TCombobox", {"-padding", pair(6, 4), "-borderwidth", 1}, "-bordercolor", focus_border},
      {"Accent.Horizontal.TProgressbar",
       {"-troughcolor", BORDER, "-background", ACCENT, "-thickness", 4, "-borderwidth", 0},
       nullptr,
       {}},
      {"Vertical.TScrollbar",
       {"-troughcolor", BG_CARD, "-background", "#cbd5e1", "-borderwidth", 0, "-arrowsize", 12},
       "-background",
       {"active", "#94a3b8"}},
  };
}

// clam's own bar element is never thinner than 16 pixels, whatever -thickness says; the default
// theme's bar and trough honour -thickness and -borderwidth, so the status bar's style is built of them.
void thin_progress_layout(tk::Interp& tk) {
  // The current element names are read first so that a second call does not create the same
  // elements again.
  const auto existing = tk.call_list({"ttk::style", "element", "names"});
  for (const char* element : {"trough", "pbar"}) {
    // "trough" gives "Accent.Horizontal.Progressbar.trough", and "pbar" likewise.
    const std::string name = std::string("Accent.Horizontal.Progressbar.") + element;
    if (std::find(existing.begin(), existing.end(), name) == existing.end())
      tk.call({"ttk::style", "element", "create", name, "from", "default", element});
  }
  // The bar is packed against the left of the trough and stretched top to bottom, so its height is
  // the trough's.
  const tk::Obj bar = tk::Obj::list({"Accent.Horizontal.Progressbar.pbar", "-side", "left", "-sticky", "ns"});
  // Replaces the style's whole layout: the trough fills the widget and holds the bar as its only
  // child.
  tk.call({"ttk::style", "layout", "Accent.Horizontal.TProgressbar",
           tk::Obj::list({"Accent.Horizontal.Progressbar.trough", "-sticky", "nswe", "-children", bar})});
}

}  // namespace

void _configure_styles(tk::Interp& tk) {
  // Fonts in points come out as many pixels as on a Windows screen at 100 %; the X server's own
  // figure (Xvfb says about 100 dpi) widens every text past the room the window's pixel sizes leave.
  tk.call({"tk", "scaling", 96.0 / 72.0});
  // The elements, the layout and the style settings that follow are defined in the current theme,
  // so clam has to be selected before them.
  tk.call({"ttk::style", "theme", "use", "clam"});
  thin_progress_layout(tk);
  for (const StyleDefinition& definition : style_definitions()) {
    tk::Words configure{"ttk::style", "configure", definition.style};
    // Each option and each value becomes a word of its own in the command, e.g. "ttk::style
    // configure TFrame -background BG_MAIN".
    configure.insert(configure.end(), definition.options.begin(), definition.options.end());
    tk.call(configure);
    // Rows without a map, such as "TFrame", get only the configure call; Accent.TButton also gets
    // "ttk::style map Accent.TButton -background {active ACCENT_HOVER disabled ...}".
    if (definition.mapped_option != nullptr)
      tk.call({"ttk::style", "map", definition.style, definition.mapped_option, tk::Obj::list(definition.state_map)});
  }
}

}  // namespace torvelan
