// The input handlers: the two browse commands, the drop handler and the input check.
#include "platform/files.hpp"
#include "text/trim.hpp"
#include "ui/app.hpp"

namespace torvelan {
namespace {

// ASCII lower case is enough to recognise ".xlsx" in any letter case.
std::string ascii_lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

void RerOdovurIvIvovuApp::select_layout() {
  const std::string path = dialogs.open_file("Selecciona layout Excel", {{"Excel", "*.xlsx"}});
  if (!path.empty()) layout_path_var.set(path);
}

void RerOdovurIvIvovuApp::select_xml_folder() {
  const std::string folder = dialogs.choose_folder("Selecciona carpeta con XML");
  if (!folder.empty()) xml_folder_var.set(folder);
}

bool RerOdovurIvIvovuApp::on_drop_layout(const std::string& drop_data) {
  std::string path = text::trim(drop_data);
  if (path.size() >= 2 && path.front() == '{' && path.back() == '}') path = path.substr(1, path.size() - 2);
  const bool taken = ascii_lower(path).ends_with(".xlsx") && files::is_existing_file(path);
  // The drag source waits for the answer, and may give up and go while a box is up.
  poster.post(0, [this, taken, path] {
    dialogs.when_no_dialog([this, taken, path] {
      if (taken) {
        layout_path_var.set(path);
        set_status("Layout cargado desde drag and drop");
      } else {
        dialogs.warning("Archivo no valido", "Solo se acepta un archivo .xlsx");
      }
    });
  });
  return taken;
}

bool RerOdovurIvIvovuApp::validate_inputs_basic() {
  const std::string layout = text::trim(layout_path_var.get());
  const std::string folder = text::trim(xml_folder_var.get());
  const std::string name = text::trim(output_name_var.get());
  if (layout.empty() || !files::is_existing_file(layout)) {
    dialogs.error("Falta layout", "Selecciona un archivo de layout valido (.xlsx).");
    return false;
  }
  if (folder.empty() || !files::is_existing_folder(folder)) {
    dialogs.error("Falta carpeta XML", "Selecciona una carpeta con XML valida.");
    return false;
  }
  if (name.empty()) {
    dialogs.error("Nombre de salida", "Escribe el nombre del archivo de salida.");
    return false;
  }
  return true;
}

}  // namespace torvelan
