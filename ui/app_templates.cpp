// Saving the resolved mapping as a MappingTemplate and putting a template's FieldKeys back into rows.
#include <optional>
#include <unordered_set>

#include "engine/mapping_input.hpp"
#include "engine/report_texts.hpp"
#include "engine/templates.hpp"
#include "ui/app.hpp"
#include "ui/failure.hpp"

namespace torvelan {
namespace {

// The one filter shared by the save and load dialogs, so templates are always offered as JSON
// files.
const std::vector<tk::FileType> TEMPLATE_TYPES = {{"Plantilla JSON", "*.json"}};

}  // namespace

// Both dialogs start in the program folder.
std::string RerOdovurIvIvovuApp::_default_template_dir() const { return setup.program_folder; }

void RerOdovurIvIvovuApp::save_template() {
  // With no rows there is nothing to save, so the user is told before any dialog opens.
  if (mapping_vars.empty()) {
    dialogs.info("Sin mapeo", "Primero carga columnas y define un mapeo.");
    return;
  }
  // The rows in layout order, each heading once at its first place, as the rows were built.
  std::vector<TemplateMember> members;
  std::unordered_set<std::string> seen;
  for (const auto& heading : layout_columns) {
    auto row = mapping_vars.find(heading);
    if (row == mapping_vars.end() || !seen.insert(heading).second) continue;
    // A row whose input resolves to an empty key counts as unmapped and stays out of the template.
    auto key = resolve_mapping_input(row->second.get());
    if (!key.empty()) members.emplace_back(heading, std::move(key));
  }
  if (members.empty()) {
    dialogs.warning("Vacio", "No hay columnas mapeadas para guardar.");
    return;
  }
  auto path = dialogs.save_file("Guardar plantilla de mapeo", TEMPLATE_TYPES, _default_template_dir(), ".json");
  // An empty path means the dialog was cancelled.
  if (path.empty()) return;
  // A failed write shows its own message and leaves the status line as it was.
  if (auto failure = failure_of([&] { write_template(path, members); })) {
    dialogs.error("Error", *failure);
    return;
  }
  set_status(template_saved_text(path));
}

void RerOdovurIvIvovuApp::load_template() {
  auto path = dialogs.open_file("Cargar plantilla de mapeo", TEMPLATE_TYPES, _default_template_dir());
  if (path.empty()) return;
  // Reading can fail in two ways: a thrown failure, or a nullopt result when the file is not a
  // JSON object of heading to field.
  std::optional<std::vector<TemplateMember>> members;
  if (auto failure = failure_of([&] { members = read_template(path); })) {
    dialogs.error("Error", "No se pudo leer la plantilla: " + *failure);
    return;
  }
  if (!members) {
    dialogs.error("Formato invalido", "La plantilla debe ser un objeto JSON {columna: campo_xml}.");
    return;
  }
  std::size_t applied = 0;
  for (const auto& [heading, key] : *members) {
    auto row = mapping_vars.find(heading);
    // Template headings that no current row has are skipped, and rows missing from the template
    // keep their values.
    if (row == mapping_vars.end()) continue;
    row->second.set(key);
    ++applied;
  }
  // For example, a template of 5 headings of which 3 have rows reports 3 applied out of 5.
  set_status(template_loaded_text(applied, members->size()));
}

}  // namespace torvelan
