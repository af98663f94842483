// The palette and the nineteen styles over "clam", and that a second configuration changes nothing.
#include <gtest/gtest.h>

#include "tk/interp.hpp"
#include "ui/styles.hpp"

namespace torvelan {
namespace {

// One expected style setting: the style's name, one of its options, and the exact text Tk returns
// when that option is read back.
struct StyleValue {
  const char* style;
  const char* option;
  const char* value;
};

// Read back with "ttk::style configure style option" and compared as strings, so each value is
// written in the form Tk returns it, e.g. a font family of two words comes back in braces, as in
// "{Segoe UI} 10".
const StyleValue CONFIGURED[] = {
    {".", "-font", "{Segoe UI} 10"},
    {".", "-background", "#f1f5f9"},
    {"Card.TLabelframe", "-background", "#ffffff"},
    {"Card.TLabelframe", "-relief", "flat"},
    {"Card.TLabelframe", "-borderwidth", "1"},
    {"Card.TLabelframe", "-bordercolor", "#e2e8f0"},
    {"Card.TLabelframe.Label", "-background", "#ffffff"},
    {"Card.TLabelframe.Label", "-foreground", "#2563eb"},
    {"Card.TLabelframe.Label", "-font", "{Segoe UI Semibold} 11"},
    {"CardMuted.TLabel", "-background", "#ffffff"},
    {"CardMuted.TLabel", "-foreground", "#64748b"},
    {"CardMuted.TLabel", "-font", "{Segoe UI} 9"},
    {"Step.TLabel", "-background", "#ffffff"},
    {"Step.TLabel", "-foreground", "#2563eb"},
    {"Step.TLabel", "-font", "{Segoe UI Semibold} 10"},
    {"MapHeader.TLabel", "-background", "#f8fafc"},
    {"MapHeader.TLabel", "-foreground", "#64748b"},
    {"MapHeader.TLabel", "-font", "{Segoe UI Semibold} 9"},
    {"TFrame", "-background", "#f1f5f9"},
    {"Card.TFrame", "-background", "#ffffff"},
    {"MapRow.TFrame", "-background", "#ffffff"},
    {"MapRowAlt.TFrame", "-background", "#f8fafc"},
    {"MapHeaderRow.TFrame", "-background", "#f8fafc"},
    {"TEntry", "-fieldbackground", "white"},
    {"TEntry", "-borderwidth", "1"},
    {"TEntry", "-relief", "solid"},
    {"TEntry", "-padding", "8 5"},
    {"Accent.TButton", "-font", "{Segoe UI Semibold} 10"},
    {"Accent.TButton", "-background", "#2563eb"},
    {"Accent.TButton", "-foreground", "white"},
    {"Accent.TButton", "-borderwidth", "0"},
    {"Accent.TButton", "-padding", "16 8"},
    {"Green.TButton", "-font", "{Segoe UI Semibold} 10"},
    {"Green.TButton", "-background", "#16a34a"},
    {"Green.TButton", "-foreground", "white"},
    {"Green.TButton", "-borderwidth", "0"},
    {"Green.TButton", "-padding", "16 8"},
    {"Secondary.TButton", "-font", "{Segoe UI} 10"},
    {"Secondary.TButton", "-background", "#e2e8f0"},
    {"Secondary.TButton", "-foreground", "#1e293b"},
    {"Secondary.TButton", "-borderwidth", "0"},
    {"Secondary.TButton", "-padding", "12 7"},
    {"Small.TButton", "-font", "{Segoe UI} 9"},
    {"Small.TButton", "-background", "#e2e8f0"},
    {"Small.TButton", "-foreground", "#1e293b"},
    {"Small.TButton", "-borderwidth", "0"},
    {"Small.TButton", "-padding", "10 5"},
    {"TCombobox", "-padding", "6 4"},
    {"TCombobox", "-borderwidth", "1"},
    {"Accent.Horizontal.TProgressbar", "-troughcolor", "#e2e8f0"},
    {"Accent.Horizontal.TProgressbar", "-background", "#2563eb"},
    {"Accent.Horizontal.TProgressbar", "-thickness", "4"},
    {"Vertical.TScrollbar", "-troughcolor", "#ffffff"},
    {"Vertical.TScrollbar", "-background", "#cbd5e1"},
    {"Vertical.TScrollbar", "-borderwidth", "0"},
    {"Vertical.TScrollbar", "-arrowsize", "12"},
};

// Read back with "ttk::style map style option": each value is its state and colour pairs in order,
// so "focus #2563eb !focus #e2e8f0" is two pairs, and a map holding extra or repeated pairs would
// not match.
const StyleValue MAPPED[] = {
    {"TEntry", "-bordercolor", "focus #2563eb !focus #e2e8f0"},
    {"Accent.TButton", "-background", "active #1d4ed8 disabled #94a3b8"},
    {"Green.TButton", "-background", "active #15803d disabled #94a3b8"},
    {"Secondary.TButton", "-background", "active #cbd5e1"},
    {"Small.TButton", "-background", "active #cbd5e1"},
    {"TCombobox", "-bordercolor", "focus #2563eb !focus #e2e8f0"},
    {"Vertical.TScrollbar", "-background", "active #94a3b8"},
};

// Checks the theme, then every configured and every mapped value in both tables against the given
// interpreter; each check carries a trace naming the style and option, so a failure points at its
// table entry.
void expect_styles(tk::Interp& tk) {
  // With no theme name, "theme use" returns the theme now in use.
  EXPECT_EQ(tk.call({"ttk::style", "theme", "use"}), "clam");
  for (const StyleValue& expected : CONFIGURED) {
    SCOPED_TRACE(std::string(expected.style) + " " + expected.option);
    EXPECT_EQ(tk.call({"ttk::style", "configure", expected.style, expected.option}), expected.value);
  }
  for (const StyleValue& expected : MAPPED) {
    SCOPED_TRACE(std::string(expected.style) + " map " + expected.option);
    EXPECT_EQ(tk.call({"ttk::style", "map", expected.style, expected.option}), expected.value);
  }
}

// Both checks run on one interpreter: the second configuration must leave every reading as the
// first left it, with no map growing longer or value changing.
TEST(Styles, AreDefinedOverClamAndStayTheSameWhenConfiguredAgain) {
  tk::Interp tk;
  _configure_styles(tk);
  expect_styles(tk);
  _configure_styles(tk);
  expect_styles(tk);
}

// Asks Tk for the colour a button takes in a given state, which goes through the map before the
// configured value.
TEST(Styles, ButtonsShowTheirStateColours) {
  tk::Interp tk;
  _configure_styles(tk);
  const auto background_in = [&](const char* state) {
    // The state goes in as a one-element Tcl list. For "!active" neither the "active" nor the
    // "disabled" entry of the map applies, so lookup falls back to the configured #2563eb.
    return tk.call({"ttk::style", "lookup", "Accent.TButton", "-background", tk::Obj::list({state})});
  };
  EXPECT_EQ(background_in("disabled"), "#94a3b8");
  EXPECT_EQ(background_in("active"), "#1d4ed8");
  EXPECT_EQ(background_in("!active"), "#2563eb");
}

}  // namespace
}  // namespace torvelan
