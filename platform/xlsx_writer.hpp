// Writes the program's output workbook: one streamed sheet that starts with a copied header row and
// goes on with rows of text cells. Our own layer over libxlsxwriter in its constant-memory mode: a
// row goes to a scratch file as soon as the next one starts, so memory stays flat whatever the
// number of rows, and the target file appears only complete.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/xlsx_reader.hpp"

struct lxw_workbook;
struct lxw_worksheet;

namespace torvelan::xlsx {

// The writer refused a value or could not write the workbook; what() gives the library's
// description and the target's path.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most characters that one cell holds.
inline constexpr std::size_t MAX_CELL_CHARS = 32767;

class StreamWriter {
 public:
  // A workbook with one sheet that becomes target only when save() succeeds. Throws WriteError.
  StreamWriter(std::string target, const std::string& sheet_name);
  // Without a successful save() nothing at target changes.
  ~StreamWriter();
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  // Before the first row: a 1-based column's width as a workbook stores it. A width that is not
  // positive keeps the default width.
  void set_column_width(int column, double width);

  // The next row: cell k goes to column k + 1 with its value, its type, font, fill and alignment;
  // an empty cell still carries its formatting. date1904 names the date system of the cells' dates.
  void append_styled_row(const std::vector<Cell>& cells, bool date1904);

  // The next row: text k goes to column k + 1 as a text cell, never typed from its content and cut
  // at MAX_CELL_CHARS; an empty text writes no cell.
  void append_text_row(const std::vector<std::string>& texts);

  // Writes the workbook into a new temporary file beside target and moves it onto target. On any
  // failure (WriteError or std::system_error) the temporary file is gone and target is untouched.
  void save();

  const std::string& target() const { return target_; }

 private:
  void check(int error_code) const;

  std::string target_;
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  unsigned rows_ = 0;
};

}  // namespace torvelan::xlsx
