// The input card: the three steps with their entries, the browse buttons and the drop area.
#include "ui/app.hpp"
#include "ui/drag_and_drop.hpp"
#include "ui/styles.hpp"
#include "ui/widgets.hpp"

namespace torvelan {
namespace {

// Adds one left-aligned caption in the step style; path must be a widget path that does not exist
// yet.
void add_step_caption(tk::Interp& tk, const std::string& path, const char* text) {
  tk.call({"ttk::label", path, "-text", text, "-style", "Step.TLabel"});
  tk.call({"pack", path, "-anchor", "w"});
}

// A row of the card: an entry that stretches, and its browse button at its natural width.
void add_entry_row(tk::Interp& tk, const std::string& row, const std::string& entry, const tk::Var& var,
                   const char* button_text, const std::string& command) {
  // The row frame spans the card's width, with 4 pixels above it and none below.
  tk.call({"ttk::frame", row, "-style", "Card.TFrame"});
  tk.call({"pack", row, "-fill", "x", "-pady", pair(4, 0)});
  tk.call({"ttk::entry", entry, "-textvariable", var.name()});
  // Only the entry expands, so it takes whatever width the button leaves, with 6 pixels between
  // them.
  tk.call({"pack", entry, "-side", "left", "-fill", "x", "-expand", 1, "-padx", pair(0, 6)});
  // The button is always named browse under its row, so every row needs its own row path.
  const std::string button = child_path(row, "browse");
  tk.call({"ttk::button", button, "-text", button_text, "-style", "Secondary.TButton", "-command",
           tk::Obj::list({command})});
  tk.call({"pack", button, "-side", "left"});
}

}  // namespace

// Builds the configuration card in row 0, column 0 of parent's grid, 8 pixels from the next
// column, and stacks step 1, the drop area, step 2 and step 3 top to bottom in pack order.
void RerOdovurIvIvovuApp::_build_input_card(const std::string& parent) {
  const std::string card = child_path(parent, "input_card");
  tk.call({"ttk::labelframe", card, "-text", "  Configuracion  ", "-style", "Card.TLabelframe", "-padding", 16});
  tk.call({"grid", card, "-row", 0, "-column", 0, "-sticky", "nsew", "-padx", pair(0, 8), "-pady", 0});

  add_step_caption(tk, child_path(card, "step1"), "PASO 1   Layout Excel (.xlsx)");
  const std::string row1 = child_path(card, "row1");
  // The registered command captures this and calls select_layout on each click.
  add_entry_row(tk, row1, child_path(row1, "entry_layout"), layout_path_var, "Buscar layout...",
                tk.command([this](const tk::Args&) { select_layout(); }));

  // The label's path is kept in the member drop_area, which the drop registration and the
  // reconfiguration below both use.
  drop_area = child_path(card, "drop_area");
  tk.call({"label",
           drop_area,
           "-text",
           "⬇  Arrastra y suelta aqui tu archivo layout .xlsx",
           "-foreground",
           ACCENT,
           "-background",
           DROP_BG,
           "-highlightthickness",
           2,
           "-highlightbackground",
           DROP_BORDER,
           "-font",
           font("Segoe UI", 9),
           "-relief",
           "flat",
           "-borderwidth",
           1,
           "-cursor",
           "hand2",
           "-pady",
           10});
  tk.call({"pack", drop_area, "-fill", "x", "-pady", pair(6, 12)});
  // With drag and drop, the label becomes a drop target whose handler returns on_drop_layout's
  // answer; without it, the label is recoloured to the muted text on the card background, loses
  // its border, and points the user to the browse button.
  if (setup.dnd_available) {
    register_file_drop(tk, drop_area, [this](const std::string& data) { return on_drop_layout(data); });
  } else {
    tk.call({drop_area, "configure", "-text", "Drag & drop no disponible. Usa el boton Buscar layout...", "-foreground",
             TEXT_MUTED, "-background", BG_CARD, "-highlightthickness", 0});
  }

  add_step_caption(tk, child_path(card, "step2"), "PASO 2   Nombre del archivo de salida");
  const std::string output_entry = child_path(card, "output_name");
  // The output name has no browse button, so it is a bare entry rather than an entry row, with 12
  // pixels below it before step 3.
  tk.call({"ttk::entry", output_entry, "-textvariable", output_name_var.name()});
  tk.call({"pack", output_entry, "-fill", "x", "-pady", pair(4, 12)});

  add_step_caption(tk, child_path(card, "step3"), "PASO 3   Carpeta con archivos XML");
  const std::string row3 = child_path(card, "row3");
  add_entry_row(tk, row3, child_path(row3, "entry_folder"), xml_folder_var, "Buscar carpeta...",
                tk.command([this](const tk::Args&) { select_xml_folder(); }));
}

}  // namespace torvelan
