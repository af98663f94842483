// The controller's constructor, the window layout and the status line.
#include "ui/app.hpp"

#include "ui/styles.hpp"
#include "ui/widgets.hpp"

namespace torvelan {

// The title, size, minimum and background go to root first; the four text variables then get their
// starting values, with "Listo" on the status line, and the window is built last.
RerOdovurIvIvovuApp::RerOdovurIvIvovuApp(tk::Interp& tk, tk::Dialogs& dialogs, tk::Poster& poster, AppSetup setup)
    : tk(tk), dialogs(dialogs), poster(poster), setup(std::move(setup)) {
  tk.call({"wm", "title", root, "Torvelan  —  Motor de extracción CFDI a Excel"});
  tk.call({"wm", "geometry", root, "1260x820"});
  tk.call({"wm", "minsize", root, 900, 600});
  tk.call({root, "configure", "-background", BG_MAIN});
  _set_window_icon();
  _configure_styles(tk);
  layout_path_var = tk.variable("");
  output_name_var = tk.variable("resultado_nomina");
  xml_folder_var = tk.variable("");
  status_var = tk.variable("Listo");
  layout_columns.clear();
  xml_field_list.clear();
  mapping_vars.clear();
  _build_ui();
}

void RerOdovurIvIvovuApp::_build_ui() {
  _build_header();
  const std::string content = child_path(root, "content");
  tk.call({"ttk::frame", content, "-style", "TFrame"});
  // pair(12, 0) gives 12 pixels of padding above the content and none below.
  tk.call({"pack", content, "-fill", "both", "-expand", 1, "-padx", 16, "-pady", pair(12, 0)});
  const std::string top_row = child_path(content, "top_row");
  tk.call({"ttk::frame", top_row, "-style", "TFrame"});
  tk.call({"pack", top_row, "-fill", "x", "-expand", 0});
  // Extra width in top_row is split 3:2, so of 100 extra pixels, 60 go to column 0 and 40 to
  // column 1.
  tk.call({"grid", "columnconfigure", top_row, 0, "-weight", 3});
  tk.call({"grid", "columnconfigure", top_row, 1, "-weight", 2});
  _build_input_card(top_row);
  _build_instructions_card(top_row);
  // The action bar and mapping card are packed into content below top_row in this order; the
  // status bar is built last, on root.
  _build_action_bar(content);
  _build_mapping_card(content);
  _build_status_bar();
}

void RerOdovurIvIvovuApp::set_status(const std::string& text) {
  status_var.set(text);
  // Draws at once without handing control to the event loop: no command can run in here.
  tk.call({"update", "idletasks"});
}

}  // namespace torvelan
