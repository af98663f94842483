// RerOdovurIvIvovuApp: the main window's controller. It holds the state that the window and the
// engine's commands share, builds the window and carries out every command of its widgets. Interface
// thread only: the generation worker reaches it through poster alone. A command shows its failures in
// boxes; only Tk's own failures escape it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/flatten.hpp"
#include "engine/mapping.hpp"
#include "engine/receipt_search.hpp"
#include "tk/dialogs.hpp"
#include "tk/interp.hpp"
#include "tk/poster.hpp"
#include "ui/mapping_rows.hpp"

namespace torvelan {

// What start-up decided and where the program lives; tests give their own.
struct AppSetup {
  bool dnd_available = false;  // DND_AVAILABLE: the drop area accepts files
  std::string program_folder;  // the window icon and the template dialogs start here
};

class RerOdovurIvIvovuApp {
 public:
  // Builds the whole window on the shown root window of tk. Failures propagate.
  RerOdovurIvIvovuApp(tk::Interp& tk, tk::Dialogs& dialogs, tk::Poster& poster, AppSetup setup);
  RerOdovurIvIvovuApp(const RerOdovurIvIvovuApp&) = delete;
  RerOdovurIvIvovuApp& operator=(const RerOdovurIvIvovuApp&) = delete;

  // Window icon (window_icon.cpp), window and status line (app.cpp).
  // The first icon file that exists in the program folder; a missing or refused icon is ignored without
  // a word, and after a refused one the other is not tried.
  void _set_window_icon();
  // Lays out the header, the input and instructions cards side by side, the action bar, the mapping
  // card and the status bar.
  void _build_ui();
  // Sets the status line and draws it at once without running the event loop, so that no other
  // command can start inside a step that reports.
  void set_status(const std::string& text);

  // Builders (app_header.cpp, app_input_card.cpp, app_instructions.cpp, app_action_bar.cpp,
  // app_mapping_card.cpp, app_status_bar.cpp). Each packs or grids its part into parent (the header and
  // the status bar into the root window); Tk's refusals throw tk::Error.
  void _build_header();
  void _build_input_card(const std::string& parent);
  void _build_instructions_card(const std::string& parent);
  void _build_action_bar(const std::string& parent);
  void _build_mapping_card(const std::string& parent);
  void _build_status_bar();

  // Mapping canvas handlers; delta is a "<MouseWheel>" delta, ±120 a notch.
  // The scroll region: all mapping rows' height together once rows are shown, map_frame's box before.
  void _on_map_frame_configure();
  // Scrolls the canvas one unit per whole notch, up for a positive delta.
  void _on_mousewheel(int delta);
  // While the pointer is on the canvas the wheel scrolls it, from any widget under the pointer and from
  // X11's buttons 4 and 5 too; leaving the canvas gives the wheel back.
  void _bind_mousewheel();
  void _unbind_mousewheel();

  // Input handlers (app_inputs.cpp). drop_data is the drop event's data text.
  // The browse commands: the chosen path goes into its entry; a cancelled dialog changes nothing.
  void select_layout();
  void select_xml_folder();
  // A dropped path (trimmed, braces taken off) that ends in ".xlsx" in any letter case and is an
  // existing file becomes the layout; anything else gets the warning box. Answers at once whether the
  // drop is taken; the layout and the box follow from the event loop, once no other box is up.
  bool on_drop_layout(const std::string& drop_data);
  // True when the layout is an existing file, the folder an existing folder and the output name not
  // blank, each trimmed; otherwise shows the error box of the first that fails and answers false.
  bool validate_inputs_basic();

  // The engine's receipt search and flattening, reachable as the controller's.
  static std::vector<std::string> find_xml_files(const std::string& folder) { return torvelan::find_xml_files(folder); }
  FieldRecord flatten_xml(const std::string& xml_path) const { return torvelan::flatten_xml(xml_path); }

  // Reading, mapping and generating (app_read.cpp, app_mapping.cpp, app_generate.cpp).
  // The read command: the layout's headings, the receipts, the first receipt's field catalogue, then
  // the rows. A step that fails shows its error box, then "Error al leer layout/XML".
  void load_columns_and_fields();
  // One mapping row per heading of layout_columns in map_frame, in place of what it held, each offering
  // the catalogue; a repeated heading's entry in mapping_vars is its last row's variable.
  void render_mapping_rows();
  // One FieldChoice per catalogue entry, in catalogue order.
  std::vector<std::string> field_values_with_index() const;
  // The autofill command: the suggested FieldKey into each row that has one; an information box
  // instead when the headings and fields were not read yet.
  void autofill_mapping();
  // The FieldKey a row's text selects in the catalogue, or empty text. Never fails.
  FieldKey resolve_mapping_input(const std::string& entry_text) const;
  // Every row resolved; throws MappingError, naming the headings, when a row's text selects nothing.
  ColumnMapping collect_mapping();
  // The generate command: the checks, the ColumnSpec, the buttons off and the worker started, whose
  // reports come back through poster. A run that cannot start shows its error box, turns the buttons
  // back on and sets "Error al generar Excel".
  void generate_excel();
  // Every button of the window, themed or classic, to "normal" or "disabled"; entries, lists and the
  // drop area stay usable.
  void _set_buttons_enabled(bool enabled);
  // Sets state on widget when it is a button, then on its children; a widget Tk refuses is passed over.
  void _set_state_recursive(const std::string& widget, const std::string& state);
  // The worker's reports, run through poster. t0 is the run's start on the monotonic clock of
  // monotonic_seconds(), so that the rate and the time left are measured on the worker's clock.
  void _update_progress(std::size_t processed, std::size_t total, double t0);
  void _update_progress_saving(std::size_t total, double t0);
  // Buttons on, bar at rest and the status text first; the summary box follows once no other box is up.
  void _on_generate_complete(const std::string& output_file, std::size_t total, double elapsed, double rate,
                             std::size_t errors);
  // Buttons on and bar at rest; once no other box is up, the error box, then "Error al generar Excel".
  void _on_generate_error(const std::string& error_msg);
  // Writes the rows that select a FieldKey, each heading once, to a template the user names; boxes for
  // nothing to save and for a template that cannot be written.
  void save_template();
  // Puts the FieldKeys of a template the user picks into the rows of the headings it names; other rows
  // keep their text. Error boxes for a file that cannot be read or is not JSON, and for one that is not
  // a JSON object.
  void load_template();
  // The program folder, where both template dialogs start.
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
  std::string wheel_command_;            // the Tcl command of _on_mousewheel, bound while the pointer is on the canvas
  std::optional<MappingRows> map_rows_;  // the rows in map_frame, made by _build_mapping_card
};

}  // namespace torvelan
