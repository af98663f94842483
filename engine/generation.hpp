// The generation worker: layout header + one text row per readable receipt -> one workbook.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace torvelan {

// One entry per layout heading, in column order.
struct ColumnSpecEntry {
  int column = 0;          // 1-based, equal to the entry's position
  std::string field_key;   // empty for an unmapped heading
  bool is_date = false;    // the heading's comparison form contains "fecha"
};
using ColumnSpec = std::vector<ColumnSpecEntry>;

inline constexpr std::size_t PROGRESS_EVERY = 500;

// Seconds with fractions on the one monotonic clock that the worker and the window share.
double monotonic_seconds();

// Where the worker's reports go; the window's sink posts each call to the interface thread.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void progress(std::size_t processed, std::size_t total, double t0) = 0;
  virtual void saving(std::size_t total, double t0) = 0;
  virtual void complete(const std::string& output_file, std::size_t total, double elapsed, double rate,
                        std::size_t errors) = 0;
  virtual void failed(const std::string& message) = 0;
};

// The layout's folder part joined to output_name + ".xlsx" (see the worker's path rules).
std::string output_path_for(const std::string& layout, const std::string& output_name);

// The body of one generation run. Never throws; ends with exactly one complete() or failed().
void _generate_excel_worker(const std::string& layout, const std::vector<std::string>& xml_files,
                            const ColumnSpec& col_spec, const std::string& output_name, std::size_t total,
                            ReportSink& sink);

}  // namespace torvelan
