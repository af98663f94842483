/*
 * Builds the Spanish status-line and message-box texts of the commands from counts, times and
 * paths. Each function stands alone and keeps no state, and the look of every figure comes from
 * the numbers helpers.
 */
#include "engine/report_texts.hpp"

#include "engine/generation.hpp"
#include "engine/numbers.hpp"

namespace torvelan {

std::string start_text(std::size_t total) { return "Procesando " + format_count(total) + " XML..."; }

ProgressFigures progress_figures(std::size_t processed, std::size_t total, double elapsed) {
  ProgressFigures figures;
  // Both figures stay 0 until time has passed and a rate exists, so a first report never divides
  // by zero: 1,500 processed of 12,000 in 3 s gives rate 500 and eta (12,000 - 1,500) / 500 = 21.
  if (elapsed > 0) figures.rate = static_cast<double>(processed) / elapsed;
  if (figures.rate > 0) figures.eta = (static_cast<double>(total) - static_cast<double>(processed)) / figures.rate;
  return figures;
}

std::string progress_text(std::size_t processed, std::size_t total, const ProgressFigures& figures) {
  return "Procesados " + format_count(processed) + "/" + format_count(total) + " XML  (" + format_rate(figures.rate) +
         " XML/s  \u00b7  ETA " + format_time_left(figures.eta) + "s)";
}

std::string saving_text(std::size_t total) { return "Guardando Excel (" + format_count(total) + " filas)..."; }

std::string completion_text(const std::string& output_file, std::size_t total, double elapsed, double rate,
                            std::size_t errors) {
  // With no errors this part is empty, so the line runs straight from the rate to the path.
  std::string error_part = errors == 0 ? "" : "  (" + format_count(errors) + " con error)";
  return "Terminado: " + format_count(total) + " XML en " + format_elapsed(elapsed) + "s (" + format_rate(rate) +
         " XML/s)" + error_part + "  \u00b7  " + output_file;
}

std::string completion_body(const std::string& output_file, std::size_t total, double elapsed, double rate,
                            std::size_t errors) {
  // The rows written are total minus errors, held at 0 if errors exceed total so that the unsigned
  // count cannot wrap.
  std::size_t rows = total >= errors ? total - errors : 0;
  return "Excel generado:\n" + output_file + "\n\n" + format_count(rows) + " XML procesados en " +
         format_elapsed(elapsed) + " segundos\nVelocidad: " + format_rate(rate) + " XML/segundo";
}

std::string too_many_receipts_text(std::size_t total) {
  return "La carpeta tiene " + format_count(total) + " XML y una hoja de Excel admite como m\u00e1ximo " +
         format_count(MAX_RECEIPTS + 1) + " filas (el encabezado y " + format_count(MAX_RECEIPTS) +
         " XML). Divide los XML en varias carpetas.";
}

std::string read_status_text(std::size_t columns, std::size_t fields) {
  // These counts go through std::to_string, so unlike the other texts they carry no grouping
  // separators.
  return "Listo: " + std::to_string(columns) + " columnas y " + std::to_string(fields) + " campos XML detectados";
}

std::string template_saved_text(const std::string& path) { return "Plantilla guardada: " + path; }

std::string template_loaded_text(std::size_t applied, std::size_t members) {
  return "Plantilla cargada: " + std::to_string(applied) + " columnas aplicadas de " + std::to_string(members);
}

}  // namespace torvelan
