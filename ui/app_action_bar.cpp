// The action bar: the three command buttons on the left, the two template buttons on the right.
#include "ui/app.hpp"
#include "ui/styles.hpp"
#include "ui/widgets.hpp"

namespace torvelan {
namespace {

// One button of the bar: the widget name it takes under its group frame, its label, its ttk style,
// and the controller method a click runs.
struct ActionButton {
  const char* name;
  const char* text;
  const char* style;
  // A pointer to a member function with no arguments; the click handler calls it on the controller
  // that built the bar.
  void (RerOdovurIvIvovuApp::*command)();
  bool gap_after;  // 6 pixels to the next button
};

// Buttons are packed in array order, so read, autofill and generate appear left to right, and only
// the last has no trailing gap.
const ActionButton LEFT_BUTTONS[] = {
    {"read", "🔍  Leer columnas y campos XML", "Accent.TButton", &RerOdovurIvIvovuApp::load_columns_and_fields, true},
    {"autofill", "✨  Autocompletar mapeo", "Secondary.TButton", &RerOdovurIvIvovuApp::autofill_mapping, true},
    {"generate", "✅  Generar Excel", "Green.TButton", &RerOdovurIvIvovuApp::generate_excel, false},
};

// The right group sits at the bar's right edge, but its buttons pack left inside it, so save stays
// before load.
const ActionButton RIGHT_BUTTONS[] = {
    {"save_template", "Guardar plantilla", "Small.TButton", &RerOdovurIvIvovuApp::save_template, true},
    {"load_template", "Cargar plantilla", "Small.TButton", &RerOdovurIvIvovuApp::load_template, false},
};

}  // namespace

void RerOdovurIvIvovuApp::_build_action_bar(const std::string& parent) {
  const std::string bar = child_path(parent, "bar");
  tk.call({"ttk::frame", bar, "-style", "TFrame"});
  tk.call({"pack", bar, "-fill", "x", "-pady", 12});

  // Taking buttons as auto lets one lambda accept both arrays, whose different lengths make them
  // different types.
  const auto add_group = [&](const char* name, const char* side, const auto& buttons) {
    const std::string group = child_path(bar, name);
    tk.call({"ttk::frame", group, "-style", "TFrame"});
    tk.call({"pack", group, "-side", side});
    for (const ActionButton& button : buttons) {
      const std::string path = child_path(group, button.name);
      // The method pointer is captured by value, so the command does not depend on the loop
      // variable; the callback ignores its Tcl arguments.
      const std::string command = tk.command([this, method = button.command](const tk::Args&) { (this->*method)(); });
      tk.call({"ttk::button", path, "-text", button.text, "-style", button.style, "-command",
               tk::Obj::list({command})});
      // For example, gap_after on read gives a pad of 0 on the left and 6 on the right, while
      // generate gets 0 on both sides.
      tk.call({"pack", path, "-side", "left", "-padx", pair(0, button.gap_after ? 6 : 0)});
    }
  };
  // The left group packs first with -side left and the right group second with -side right, so any
  // spare width lies between them.
  add_group("left", "left", LEFT_BUTTONS);
  add_group("right", "right", RIGHT_BUTTONS);
}

}  // namespace torvelan
