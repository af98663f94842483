// The mapping card: a vertically scrolling canvas around map_frame, its hint, the wheel handlers and
// the keys.
#include <cmath>

#include "ui/app.hpp"
#include "ui/mapping_keys.hpp"
#include "ui/styles.hpp"
#include "ui/widgets.hpp"

namespace torvelan {
namespace {

// X11 reports wheel notches as pointer buttons 4 (up) and 5 (down) instead of "<MouseWheel>".
struct WheelButton {
  const char* event;
  int delta;
};
constexpr WheelButton WHEEL_BUTTONS[] = {{"<Button-4>", 120}, {"<Button-5>", -120}};

}  // namespace

void RerOdovurIvIvovuApp::_build_mapping_card(const std::string& parent) {
  const std::string card = child_path(parent, "mapping_card");
  tk.call({"ttk::labelframe", card, "-text", "  PASO 4   Mapeo de columnas del layout  ↔  campos XML  ", "-style",
           "Card.TLabelframe", "-padding", 0});
  tk.call({"pack", card, "-fill", "both", "-expand", 1});

  const std::string inner = child_path(card, "inner");
  tk.call({"ttk::frame", inner, "-style", "Card.TFrame"});
  tk.call({"pack", inner, "-fill", "both", "-expand", 1, "-padx", 2, "-pady", 2});

  _map_canvas = child_path(inner, "canvas");
  // No height of its own: the card takes what the window leaves, and the status bar keeps its place.
  tk.call({"canvas", _map_canvas, "-background", BG_CARD, "-highlightthickness", 0, "-height", 0});
  const std::string scroll = child_path(inner, "scroll");
  tk.call({"ttk::scrollbar", scroll, "-orient", "vertical", "-command", tk::Obj::list({_map_canvas, "yview"})});

  map_frame = child_path(_map_canvas, "map_frame");
  tk.call({"ttk::frame", map_frame, "-style", "Card.TFrame"});
  tk.call({"bind", map_frame, "<Configure>",
           tk::Obj::list({tk.command([this](const tk::Args&) { _on_map_frame_configure(); })})});
  const std::string item = tk.call({_map_canvas, "create", "window", 0, 0, "-anchor", "nw", "-window", map_frame});
  map_rows_.emplace(tk, _map_canvas, map_frame, item);
  // Every change of the view reaches the scrollbar, then the rows, which follow it.
  const std::string view_changed = tk.command([this, scroll](const tk::Args& fractions) {
    tk::Words words{scroll, "set"};
    words.insert(words.end(), fractions.begin(), fractions.end());
    tk.call(words);
    map_rows_->follow_view();
  });
  tk.call({_map_canvas, "configure", "-yscrollcommand", tk::Obj::list({view_changed})});
  tk.call({"pack", _map_canvas, "-side", "left", "-fill", "both", "-expand", 1});
  tk.call({"pack", scroll, "-side", "right", "-fill", "y"});
  wheel_command_ = tk.command([this](const tk::Args& args) { _on_mousewheel(std::stoi(args.at(0))); });
  // Over a field the wheel scrolls too, and never reaches the combobox's own binding, which would
  // change the field under the pointer.
  tk.call({"bind", MappingRows::FIELD_TAG, "<MouseWheel>", and_break(tk::Obj::list({wheel_command_, "%D"}))});
  for (const WheelButton& button : WHEEL_BUTTONS)
    tk.call({"bind", MappingRows::FIELD_TAG, button.event, and_break(tk::Obj::list({wheel_command_, button.delta}))});
  bind_mapping_keys(tk, *map_rows_, _map_canvas, scroll);
  tk.call({"bind", _map_canvas, "<Enter>",
           tk::Obj::list({tk.command([this](const tk::Args&) { _bind_mousewheel(); })})});
  tk.call({"bind", _map_canvas, "<Leave>",
           tk::Obj::list({tk.command([this](const tk::Args&) { _unbind_mousewheel(); })})});

  _map_placeholder = child_path(map_frame, "placeholder");
  tk.call({"ttk::label", _map_placeholder, "-text",
           "\n\n     Haz clic en  'Leer columnas y campos XML'  para comenzar el mapeo.\n", "-style",
           "CardMuted.TLabel", "-anchor", "center"});
  tk.call({"pack", _map_placeholder, "-fill", "x", "-padx", 40, "-pady", 30});
}

void RerOdovurIvIvovuApp::_on_map_frame_configure() {
  // map_frame holds only the rows in view once the rows are shown; the region spans them all.
  const tk::Obj region = map_rows_->shown() ? map_rows_->scroll_region() : tk.call_obj({_map_canvas, "bbox", "all"});
  tk.call({_map_canvas, "configure", "-scrollregion", region});
}

void RerOdovurIvIvovuApp::_on_mousewheel(int delta) {
  const double units = std::trunc(-(static_cast<double>(delta) / 120.0));
  tk.call({_map_canvas, "yview", "scroll", static_cast<int>(units), "units"});
}

void RerOdovurIvIvovuApp::_bind_mousewheel() {
  tk.call({"bind", "all", "<MouseWheel>", tk::Obj::list({wheel_command_, "%D"})});
  for (const WheelButton& button : WHEEL_BUTTONS)
    tk.call({"bind", "all", button.event, tk::Obj::list({wheel_command_, button.delta})});
}

void RerOdovurIvIvovuApp::_unbind_mousewheel() {
  tk.call({"bind", "all", "<MouseWheel>", ""});
  for (const WheelButton& button : WHEEL_BUTTONS) tk.call({"bind", "all", button.event, ""});
}

}  // namespace torvelan
