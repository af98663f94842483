#include "engine/generation.hpp"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/clock.hpp"
#include "engine/date_format.hpp"
#include "engine/flatten.hpp"
#include "engine/report_texts.hpp"
#include "engine/row_pipe.hpp"
#include "platform/files.hpp"
#include "platform/save_target.hpp"
#include "platform/xlsx_reader.hpp"
#include "platform/xlsx_writer.hpp"

namespace torvelan {
namespace {

constexpr char SHEET_NAME[] = "Datos";

// What the output takes from the layout: row 1 of columns 1..N and the widths of the column
// definitions that start in that range.
struct HeaderCopy {
  std::vector<xlsx::Cell> cells;
  std::vector<std::pair<int, double>> widths;  // ascending column order
  bool date1904 = false;
};

HeaderCopy copy_header(const std::string& layout, std::size_t columns) {
  // Only the layout's first row is kept (the reader streams the sheet); released on return, never written.
  const xlsx::Sheet sheet = xlsx::read_active_sheet(layout);
  HeaderCopy copy;
  copy.date1904 = sheet.date1904;
  for (int column = 1; column <= static_cast<int>(columns); ++column) {
    copy.cells.push_back(sheet.cell(column));
    if (auto width = sheet.width_of_definition_at(column)) copy.widths.emplace_back(column, *width);
  }
  return copy;
}

// One receipt's row: the text of each column, empty where no cell is written.
std::vector<std::string> row_of(const FieldRecord& record, const ColumnSpec& col_spec) {
  std::vector<std::string> row(col_spec.size());
  for (std::size_t k = 0; k < col_spec.size(); ++k) {
    const ColumnSpecEntry& entry = col_spec[k];
    if (entry.field_key.empty()) continue;
    const std::string* value = record.find(entry.field_key);
    if (!value || value->empty()) continue;
    row[k] = entry.is_date ? format_date_ddmmyyyy(*value) : *value;
  }
  return row;
}

struct Outcome {
  std::string output_file;
  double elapsed = 0;
  double rate = 0;
  std::size_t errors = 0;
};

Outcome generate(const std::string& layout, const std::vector<std::string>& xml_files, const ColumnSpec& col_spec,
                 const std::string& output_name, std::size_t total, double t0, ReportSink& sink) {
  HeaderCopy header = copy_header(layout, col_spec.size());

  Outcome outcome;
  outcome.output_file = output_path_for(layout, output_name);
  xlsx::StreamWriter writer(outcome.output_file, SHEET_NAME);
  // A streamed sheet writes its column definitions with its first row.
  for (auto [column, width] : header.widths) writer.set_column_width(column, width);
  writer.append_styled_row(header.cells, header.date1904);

  std::vector<FieldKey> mapped;
  for (const auto& entry : col_spec) mapped.push_back(entry.field_key);
  const KeyFilter only(mapped);
  RowPipe rows(writer);
  for (std::size_t i = 1; i <= xml_files.size(); ++i) {
    std::optional<FieldRecord> record;
    try {
      record = flatten_xml(xml_files[i - 1], only);
    } catch (...) {
      ++outcome.errors;  // an unreadable receipt gets no row; the count reaches the user at the end
    }
    if (record) rows.push(row_of(*record, col_spec));
    if (i % PROGRESS_EVERY == 0) sink.progress(i, total, t0);
  }

  rows.finish();
  sink.saving(total, t0);
  writer.save();
  outcome.elapsed = monotonic_seconds() - t0;
  outcome.rate = outcome.elapsed > 0 ? static_cast<double>(total) / outcome.elapsed : 0;
  return outcome;
}

std::string description_of(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "error desconocido";
  }
}

}  // namespace

std::string output_path_for(const std::string& layout, const std::string& output_name) {
  auto slash = layout.find_last_of(files::separator());
  // A layout in the root folder keeps the root as its folder, not the current folder.
  std::string folder = slash == std::string::npos ? std::string() : layout.substr(0, slash == 0 ? 1 : slash);
  return files::join(folder, output_name + ".xlsx");
}

void check_run_can_start(const std::string& output_file, std::size_t total) {
  if (total > MAX_RECEIPTS) throw std::length_error(too_many_receipts_text(total));
  files::check_save_target(output_file);
}

void _generate_excel_worker(const std::string& layout, const std::vector<std::string>& xml_files,
                            const ColumnSpec& col_spec, const std::string& output_name, std::size_t total,
                            ReportSink& sink) {
  const double t0 = monotonic_seconds();
  std::optional<Outcome> outcome;
  std::exception_ptr failure;
  try {
    outcome = generate(layout, xml_files, col_spec, output_name, total, t0, sink);
  } catch (...) {
    failure = std::current_exception();
  }
  // The one final report goes out after the guard, so a sink that fails in it cannot cause a second.
  try {
    if (outcome) {
      sink.complete(outcome->output_file, total, outcome->elapsed, outcome->rate, outcome->errors);
    } else {
      sink.failed(description_of(failure));
    }
  } catch (...) {
    // Nowhere is left to report to; the run ends quietly.
  }
}

}  // namespace torvelan
