// Reading the mapping rows into FieldKeys, and the autofill command.
#include "engine/mapping.hpp"
#include "engine/mapping_input.hpp"
#include "engine/suggestions.hpp"
#include "ui/app.hpp"

namespace torvelan {

// Delegates to the free function of the same name, which matches the entry text against the
// current field list; the torvelan:: qualifier keeps the call from resolving to this member.
FieldKey RerOdovurIvIvovuApp::resolve_mapping_input(const std::string& entry_text) const {
  return torvelan::resolve_mapping_input(entry_text, xml_field_list);
}

ColumnMapping RerOdovurIvIvovuApp::collect_mapping() {
  // A heading with no row variable reads as an empty entry.
  auto entry_of = [this](const std::string& heading) {
    auto row = mapping_vars.find(heading);
    return row == mapping_vars.end() ? std::string() : row->second.get();
  };
  return torvelan::collect_mapping(layout_columns, entry_of, xml_field_list);
}

void RerOdovurIvIvovuApp::autofill_mapping() {
  // Both lists are filled by the read command; without them there is nothing to suggest.
  if (layout_columns.empty() || xml_field_list.empty()) {
    dialogs.info("Primero carga datos", "Pulsa 'Leer columnas y campos XML' antes de autocompletar.");
    return;
  }
  for (const auto& heading : layout_columns) {
    auto row = mapping_vars.find(heading);
    // Headings without a row are skipped.
    if (row == mapping_vars.end()) continue;
    // A row is set only when autofill_choice returns a key; every other row keeps what the user
    // typed.
    if (auto key = autofill_choice(heading, xml_field_list)) row->second.set(*key);
  }
  set_status("Mapeo sugerido aplicado");
}

}  // namespace torvelan
