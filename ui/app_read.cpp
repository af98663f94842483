// The read command: the layout's headings, the field catalogue of the first receipt and the
// mapping rows built from both.
#include <algorithm>

#include "engine/field_catalogue.hpp"
#include "engine/layout.hpp"
#include "engine/report_texts.hpp"
#include "text/trim.hpp"
#include "ui/app.hpp"
#include "ui/failure.hpp"
#include "ui/styles.hpp"

namespace torvelan {
namespace {

// Runs one step of the read; a failure shows its box, then its status text, and ends the read.
template <class Step>
bool read_step(RerOdovurIvIvovuApp& app, Step step) {
  auto failure = failure_of(step);
  if (!failure) return true;
  app.dialogs.error("Error", "No se pudo leer layout/XML: " + *failure);
  app.set_status("Error al leer layout/XML");
  return false;
}

FieldCatalogue catalogue_of(const FieldRecord& record) {
  FieldCatalogue keys;
  keys.reserve(record.size());
  for (const auto& entry : record.entries()) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());  // char_traits<char> compares bytes unsigned: code point order
  return keys;
}

}  // namespace

void RerOdovurIvIvovuApp::load_columns_and_fields() {
  if (!validate_inputs_basic()) return;
  set_status("Leyendo columnas del layout...");
  auto layout = text::trim(layout_path_var.get());
  auto folder = text::trim(xml_folder_var.get());

  std::vector<std::string> headings;
  if (!read_step(*this, [&] { headings = read_layout_headings(layout); })) return;
  if (headings.empty()) {
    dialogs.error("Sin encabezados", "No se encontraron encabezados en la fila 1 del layout.");
    return;
  }
  std::vector<std::string> receipts;
  if (!read_step(*this, [&] { receipts = find_xml_files(folder); })) return;
  if (receipts.empty()) {
    dialogs.error("Sin XML", "No se encontraron archivos .xml en la carpeta seleccionada.");
    return;
  }
  set_status("Leyendo campos XML disponibles...");
  FieldCatalogue catalogue;
  if (!read_step(*this, [&] { catalogue = catalogue_of(flatten_xml(receipts.front())); })) return;

  read_step(*this, [&] {
    layout_columns = std::move(headings);
    xml_field_list = std::move(catalogue);
    render_mapping_rows();
    set_status(read_status_text(layout_columns.size(), xml_field_list.size()));
  });
}

std::vector<std::string> RerOdovurIvIvovuApp::field_values_with_index() const {
  return torvelan::field_values_with_index(xml_field_list);
}

void RerOdovurIvIvovuApp::render_mapping_rows() {
  for (const auto& child : tk.call_list({"winfo", "children", map_frame})) tk.call({"destroy", child});
  map_rows_->clear();
  mapping_vars.clear();

  const std::string header = map_frame + ".header";
  tk.call({"ttk::frame", header, "-style", "MapHeaderRow.TFrame"});
  tk.call({"ttk::label", header + ".number", "-text", "#", "-style", "MapHeader.TLabel", "-width", 5});
  tk.call({"pack", header + ".number", "-side", "left", "-padx", pair(12, 0), "-pady", 6});
  tk.call({"ttk::label", header + ".heading", "-text", "Columna del layout", "-style", "MapHeader.TLabel", "-width",
           36});
  tk.call({"pack", header + ".heading", "-side", "left", "-padx", 8, "-pady", 6});
  tk.call({"ttk::label", header + ".field", "-text", "Campo XML asignado (nombre, numero o letra)", "-style",
           "MapHeader.TLabel"});
  tk.call({"pack", header + ".field", "-side", "left", "-fill", "x", "-expand", 1, "-padx", 8, "-pady", 6});

  std::vector<tk::Obj> choices;
  for (auto& choice : field_values_with_index()) choices.emplace_back(choice);
  // One list shared by every row; the header row and the rows are packed as they come into view.
  const std::vector<tk::Var> vars = map_rows_->show(header, layout_columns, tk::Obj::list(choices));
  for (std::size_t i = 0; i < layout_columns.size(); ++i) {
    // A repeated heading keeps its first place in the map and takes its last row's variable.
    mapping_vars[layout_columns[i]] = vars[i];
  }
}

}  // namespace torvelan
