// RerOdovurIvIvovuApp: the main window's controller. It holds the state that the window and the
// engine's commands share, builds the window and carries out every command of its widgets.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/flatten.hpp"
#include "engine/receipt_search.hpp"
#include "ui/mapping_rows.hpp"
#include "ui/tk/dialogs.hpp"
#include "ui/tk/interp.hpp"
#include "ui/tk/poster.hpp"

namespace torvelan {

// What start-up decided and where the program lives; tests give their own.
struct AppSetup {
  bool dnd_available = false;  // DND_AVAILABLE: the drop area accepts files
  std::string program_folder;  // the window icon and the template dialogs start here
};

class RerOdovurIvIvovuApp {
 public:
  // Ordered map layout heading -> FieldKey, one entry per distinct heading in first-occurrence order.
  using ColumnMapping = std::vector<std::pair<std::string, FieldKey>>;

  // Builds the whole window on the shown root window of tk. Failures propagate.
  RerOdovurIvIvovuApp(tk::Interp& tk, tk::Dialogs& dialogs, tk::Poster& poster, AppSetup setup);
  RerOdovurIvIvovuApp(const RerOdovurIvIvovuApp&) = delete;
  RerOdovurIvIvovuApp& operator=(const RerOdovurIvIvovuApp&) = delete;

  // Window icon (window_icon.cpp), window and status line (app.cpp).
  void _set_window_icon();
  void _build_ui();
  void set_status(const std::string& text);

  // Builders (app_header.cpp, app_input_card.cpp, app_instructions.cpp, app_action_bar.cpp,
  // app_mapping_card.cpp, app_status_bar.cpp).
  void _build_header();
  void _build_input_card(const std::string& parent);
  void _build_instructions_card(const std::string& parent);
  void _build_action_bar(const std::string& parent);
  void _build_mapping_card(const std::string& parent);
  void _build_status_bar();

  // Mapping canvas handlers; delta is a "<MouseWheel>" delta, ±120 a notch.
  void _on_map_frame_configure();
  void _on_mousewheel(int delta);
  void _bind_mousewheel();
  void _unbind_mousewheel();

  // Input handlers (app_inputs.cpp). drop_data is the drop event's data text.
  void select_layout();
  void select_xml_folder();
  void on_drop_layout(const std::string& drop_data);
  bool validate_inputs_basic();

  // The engine's receipt search and flattening, reachable as the controller's.
  static std::vector<std::string> find_xml_files(const std::string& folder) {
    return torvelan::find_xml_files(folder);
  }
  FieldRecord flatten_xml(const std::string& xml_path) const { return torvelan::flatten_xml(xml_path); }

  // Reading, mapping and generating (app_read.cpp, app_mapping.cpp, app_generate.cpp).
  void load_columns_and_fields();
  void render_mapping_rows();
  std::vector<std::string> field_values_with_index() const;
  void autofill_mapping();
  FieldKey resolve_mapping_input(const std::string& entry_text) const;
  ColumnMapping collect_mapping();
  void generate_excel();
  void _set_buttons_enabled(bool enabled);
  void _set_state_recursive(const std::string& widget, const std::string& state);
  void _update_progress(std::size_t processed, std::size_t total, double t0);
  void _update_progress_saving(std::size_t total, double t0);
  void _on_generate_complete(const std::string& output_file, std::size_t total, double elapsed, double rate,
                             std::size_t errors);
  void _on_generate_error(const std::string& error_msg);
  void save_template();
  void load_template();
  std::string _default_template_dir() const;

  // Reached by every command.
  tk::Interp& tk;
  tk::Dialogs& dialogs;  // every box and file dialog, shown without a parent
  tk::Poster& poster;    // the timer queue of root: the only way in from a background thread
  const AppSetup setup;

  // Made by the constructor.
  const std::string root = ".";
  tk::Var layout_path_var;
  tk::Var output_name_var;
  tk::Var xml_folder_var;
  tk::Var status_var;
  std::vector<std::string> layout_columns;
  std::vector<FieldKey> xml_field_list;
  std::map<std::string, tk::Var> mapping_vars;  // heading -> text variable of its mapping row

  // Made by the builders (Tk widget paths).
  std::string drop_area;
  std::string _map_canvas;
  std::string map_frame;
  std::string _map_placeholder;
  std::string progress;

 private:
  std::string wheel_command_;  // the Tcl command of _on_mousewheel, bound while the pointer is on the canvas
  std::optional<MappingRows> map_rows_;  // the rows in map_frame, made by _build_mapping_card
};

}  // namespace torvelan
