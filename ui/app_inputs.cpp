// The input handlers: the two browse commands, the drop handler and the input check.
#include "platform/files.hpp"
#include "ui/app.hpp"

namespace torvelan {
namespace {

// Until the engine's trim lands on main: the same trim set, at both ends only.
// TODO(window): use torvelan::trim from engine/text.hpp once it is merged.
constexpr std::u32string_view TRIM_SET =
    U"\u0009\u000a\u000b\u000c\u000d\u001c\u001d\u001e\u001f\u0020\u0085\u00a0\u1680\u2000\u2001\u2002"
    U"\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000";

std::size_t utf8_length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4; }

char32_t code_point_at(std::string_view text, std::size_t at, std::size_t length) {
  if (length == 1) return static_cast<unsigned char>(text[at]);
  char32_t value = static_cast<unsigned char>(text[at]) & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) value = value << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3f);
  return value;
}

bool is_trimmed_at(std::string_view text, std::size_t at, std::size_t length) {
  return at + length <= text.size() && TRIM_SET.find(code_point_at(text, at, length)) != std::u32string_view::npos;
}

std::string trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t length = utf8_length(static_cast<unsigned char>(text[begin]));
    if (!is_trimmed_at(text, begin, length)) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) --start;
    if (!is_trimmed_at(text, start, end - start) || utf8_length(static_cast<unsigned char>(text[start])) != end - start)
      break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

bool ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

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

void RerOdovurIvIvovuApp::on_drop_layout(const std::string& drop_data) {
  std::string path = trim(drop_data);
  if (path.size() >= 2 && path.front() == '{' && path.back() == '}') path = path.substr(1, path.size() - 2);
  if (ends_with(ascii_lower(path), ".xlsx") && files::is_existing_file(path)) {
    layout_path_var.set(path);
    set_status("Layout cargado desde drag and drop");
  } else {
    dialogs.warning("Archivo no valido", "Solo se acepta un archivo .xlsx");
  }
}

bool RerOdovurIvIvovuApp::validate_inputs_basic() {
  const std::string layout = trim(layout_path_var.get());
  const std::string folder = trim(xml_folder_var.get());
  const std::string name = trim(output_name_var.get());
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
