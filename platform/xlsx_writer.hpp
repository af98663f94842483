// Writes the program's output workbook: one streamed sheet that starts with a copied header row and
// goes on with rows of text cells. A writer of our own over zlib: each row's XML is compressed into
// the package as the rows come, so memory stays flat whatever the number of rows, no unchecked
// scratch file is ever written, and the target file appears only complete.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/xlsx_cell_text.hpp"
#include "platform/xlsx_reader.hpp"
#include "platform/xlsx_style_sheet.hpp"
#include "platform/zip_writer.hpp"

namespace torvelan::xlsx {

// The writer refused a value; what() describes it and names the target's path.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One writer per output, used by one thread (the generation worker).
class StreamWriter {
 public:
  // A workbook with one sheet that becomes target only when save() succeeds. Writing fails with
  // WriteError or std::system_error (the target's path and the system's reason).
  StreamWriter(std::string target, std::string sheet_name);
  // Without a successful save() nothing at target changes and nothing is left beside it.
  ~StreamWriter() = default;
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  // Before the first row: a 1-based column's width as a workbook stores it. A width that is not
  // positive, or a column outside A to XFD, keeps the default width; a wider one is cut to the widest.
  void set_column_width(int column, double width);

  // The next row: cell k goes to column k + 1 with its value, its type, font, fill and alignment;
  // an empty cell still carries its formatting. An error value stays one; a formula keeps its
  // attributes, its range cut to this row's cells, and the workbook then asks to be computed when
  // opened. date1904 names the date system of the cells' dates.
  // A row past the sheet's last (1,048,576) or cells past column XFD are a WriteError; a file that
  // cannot be written is a std::system_error. So for append_text_row.
  void append_styled_row(const std::vector<Cell>& cells, bool date1904);

  // The next row: text k goes to column k + 1 as a text cell, never typed from its content and cut
  // at MAX_CELL_UNITS; an empty text writes no cell, and a row of empty texts only takes its number.
  void append_text_row(const std::vector<std::string>& texts);

  // Finishes the package and moves it onto target. On any failure target is untouched; throws
  // std::system_error naming target.
  void save();

 private:
  // Opens row element of the next row, beginning the sheet with its first row.
  void begin_row(std::size_t cells);
  // "A1"-style reference of column k (0-based) in the current row.
  void append_reference(std::size_t column);
  // The rest of a formula cell from its <f> on; column is 0-based, cells the row's number of cells.
  void append_formula(const CellValue& formula, std::size_t column, std::size_t cells);
  void pass_on_sheet_text();

  std::string target_;
  std::string sheet_name_;
  zip::ZipWriter package_;
  StyleSheet styles_;
  std::vector<std::pair<int, double>> widths_;
  std::vector<std::string> column_names_;
  std::string sheet_;  // sheet XML not yet compressed
  unsigned long rows_ = 0;
  std::string row_number_;
  bool sheet_begun_ = false;
  bool computes_on_load_ = false;
};

}  // namespace torvelan::xlsx
