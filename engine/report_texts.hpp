// The status-line and box texts of the commands, built from their figures.
#pragma once

#include <cstddef>
#include <string>

namespace torvelan {

// "Procesando 12,345 XML..."
std::string start_text(std::size_t total);

// The figures of one progress report, seconds counted on the run's clock.
struct ProgressFigures {
  double rate = 0;  // receipts per second, 0 when no time has passed
  double eta = 0;   // seconds left, 0 when the rate is 0
};
ProgressFigures progress_figures(std::size_t processed, std::size_t total, double elapsed);

// "Procesados 1,500/12,000 XML  (500 XML/s  ·  ETA 21s)"
std::string progress_text(std::size_t processed, std::size_t total, const ProgressFigures& figures);

// "Guardando Excel (12,000 filas)..."
std::string saving_text(std::size_t total);

// The status line after a run: "Terminado: 1,000 XML en 2.5s (400 XML/s)  (3 con error)  ·  path".
std::string completion_text(const std::string& output_file, std::size_t total, double elapsed, double rate,
                            std::size_t errors);

// The completion box: five lines, the count being the rows written.
std::string completion_body(const std::string& output_file, std::size_t total, double elapsed, double rate,
                            std::size_t errors);

// Why a run of total receipts cannot start: "La carpeta tiene 1,200,000 XML y una hoja de Excel
// admite como máximo 1,048,576 filas (el encabezado y 1,048,575 XML). Divide los XML en varias carpetas."
std::string too_many_receipts_text(std::size_t total);

// "Listo: 12 columnas y 85 campos XML detectados"
std::string read_status_text(std::size_t columns, std::size_t fields);

// "Plantilla guardada: <path>"
std::string template_saved_text(const std::string& path);

// "Plantilla cargada: 3 columnas aplicadas de 5"
std::string template_loaded_text(std::size_t applied, std::size_t members);

}  // namespace torvelan
