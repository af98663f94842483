// The generation worker: layout header + one text row per readable receipt -> one workbook.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/heading_fields.hpp"
#include "platform/xlsx_refs.hpp"

namespace torvelan {

// A progress report goes out after every PROGRESS_EVERY-th receipt.
inline constexpr std::size_t PROGRESS_EVERY = 500;

// The most receipts one run can write: a sheet's rows less the header row.
inline constexpr std::size_t MAX_RECEIPTS = static_cast<std::size_t>(xlsx::MAX_ROWS) - 1;

// Where the worker's reports go. Every call comes on the thread that runs the worker; the window's
// sink posts each to the interface thread. t0 is the run's start on monotonic_seconds().
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // After every PROGRESS_EVERY-th receipt, readable or not; processed counts them from 1.
  virtual void progress(std::size_t processed, std::size_t total, double t0) = 0;
  // Once every row is written, before the workbook is saved.
  virtual void saving(std::size_t total, double t0) = 0;
  // After the save. elapsed: seconds since t0; rate: total / elapsed, 0 when no time has passed;
  // errors: the receipts that got no row.
  virtual void complete(const std::string& output_file, std::size_t total, double elapsed, double rate,
                        std::size_t errors) = 0;
  // The run stopped; message is the failure's own description.
  virtual void failed(const std::string& message) = 0;
};

// The layout's folder part joined to output_name + ".xlsx"; a layout in the root folder keeps the
// root, one with no folder part gives a path relative to the working folder. output_name is taken
// as it is (the caller cleans it).
std::string output_path_for(const std::string& layout, const std::string& output_name);

// Refuses, before any receipt is read, a run that could only fail at its end: more than MAX_RECEIPTS
// receipts (a std::length_error with too_many_receipts_text), or an output_file that cannot be saved
// (std::system_error, as files::check_save_target). Looks only; any thread.
void check_run_can_start(const std::string& output_file, std::size_t total);

// The body of one generation run, blocking, on the generation worker's thread: copies the layout's
// header row and column widths, writes one row of col_spec's columns per readable receipt of
// xml_files in their order, and saves the workbook at output_path_for(layout, output_name). total
// is the count the reports give. Never throws: a failure of the layout, the workbook, the save or a
// sink's progress() or saving() ends in failed(); exactly one complete() or failed() is made, and a
// throw from it is swallowed.
void _generate_excel_worker(const std::string& layout, const std::vector<std::string>& xml_files,
                            const ColumnSpec& col_spec, const std::string& output_name, std::size_t total,
                            ReportSink& sink);

}  // namespace torvelan
