#include "platform/xlsx_writer.hpp"

#include <xlsxwriter.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/files.hpp"
#include "platform/xlsx_format.hpp"

namespace torvelan::xlsx {
namespace {

// Days from the 1904 date system's first day to the 1900 system's same day; the output uses 1900.
constexpr double DAYS_1900_TO_1904 = 1462;

// The widest column a workbook stores.
constexpr double MAX_COLUMN_WIDTH = 255;

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A reader takes "_xHHHH_" in a text as an escaped character.
bool starts_escape(std::string_view text, std::size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return false;
  for (std::size_t i = at + 2; i < at + 6; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// text as a cell holds it: at most MAX_CELL_CHARS code points, and a literal "_xHHHH_" kept
// literal by escaping its "_" as "_x005F_". libxlsxwriter counts the escapes against the limit.
const char* cell_text(const std::string& text, std::string& scratch) {
  if (text.size() <= MAX_CELL_CHARS && text.find("_x") == std::string::npos) return text.c_str();
  scratch.clear();
  std::size_t chars = 0;
  for (std::size_t at = 0; at < text.size();) {
    bool escape = starts_escape(text, at);
    std::size_t cost = escape ? 7 : 1;
    if (chars + cost > MAX_CELL_CHARS) break;
    if (escape) scratch += "_x005F";
    std::size_t end = at + 1;
    while (end < text.size() && is_continuation(text[end])) ++end;
    scratch.append(text, at, end - at);
    chars += cost;
    at = end;
  }
  return scratch.c_str();
}

// libxlsxwriter adds the cell padding to a width it is given; this undoes that, so the stored
// width comes out as the layout stores it (to the pixel).
double user_width(double stored) {
  constexpr double digit = 7, padding = 5;
  stored = std::min(stored, MAX_COLUMN_WIDTH);
  return stored < (digit + padding) / digit ? stored * digit / (digit + padding) : stored - padding / digit;
}

}  // namespace

StreamWriter::StreamWriter(std::string target, const std::string& sheet_name) : target_(std::move(target)) {
  // Rows go to libxlsxwriter's scratch file in the system's temporary folder, which it unlinks at
  // once, so an abandoned run leaves nothing behind.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  workbook_ = workbook_new_opt(target_.c_str(), &options);
  if (!workbook_) check(LXW_ERROR_MEMORY_MALLOC_FAILED);
  sheet_ = workbook_add_worksheet(workbook_, sheet_name.c_str());
  if (!sheet_) {
    lxw_workbook_free(std::exchange(workbook_, nullptr));  // no destructor runs for a throwing constructor
    check(LXW_ERROR_CREATING_TMPFILE);
  }
}

StreamWriter::~StreamWriter() {
  if (workbook_) lxw_workbook_free(workbook_);
}

void StreamWriter::check(int error_code) const {
  if (error_code != LXW_NO_ERROR)
    throw WriteError(std::string(lxw_strerror(static_cast<lxw_error>(error_code))) + ": " + target_);
}

void StreamWriter::set_column_width(int column, double width) {
  if (!(width > 0)) return;
  auto col = static_cast<lxw_col_t>(column - 1);
  check(worksheet_set_column(sheet_, col, col, user_width(width), nullptr));
}

void StreamWriter::append_styled_row(const std::vector<Cell>& cells, bool date1904) {
  lxw_row_t row = rows_++;
  std::string scratch;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const Cell& cell = cells[k];
    auto col = static_cast<lxw_col_t>(k);
    lxw_format* format = add_cell_format(workbook_, cell);
    if (!format) check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const CellValue& value = cell.value;
    switch (value.kind) {
      case CellKind::Empty:
        check(worksheet_write_blank(sheet_, row, col, format));
        break;
      case CellKind::String:
        check(worksheet_write_string(sheet_, row, col, cell_text(value.text, scratch), format));
        break;
      case CellKind::Number: {
        bool shift = date1904 && value.is_date && value.number >= 1;
        check(worksheet_write_number(sheet_, row, col, value.number + (shift ? DAYS_1900_TO_1904 : 0), format));
        break;
      }
      case CellKind::Boolean:
        check(worksheet_write_boolean(sheet_, row, col, value.number != 0, format));
        break;
      // libxlsxwriter writes no error values; an error literal is a formula that gives that error.
      case CellKind::Error:
      case CellKind::Formula:
        check(worksheet_write_formula(sheet_, row, col, value.text.c_str(), format));
        break;
    }
  }
}

void StreamWriter::append_text_row(const std::vector<std::string>& texts) {
  lxw_row_t row = rows_++;
  std::string scratch;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].empty()) continue;
    check(worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(k), cell_text(texts[k], scratch), nullptr));
  }
}

void StreamWriter::save() {
  files::ReplacingFile file(target_);
  // libxlsxwriter opens its output only when closing; point it at the temporary file made just now.
  std::free(workbook_->filename);
  workbook_->filename = lxw_strdup(file.temp_path().c_str());
  lxw_workbook* workbook = std::exchange(workbook_, nullptr);
  check(workbook_close(workbook));  // closing frees the workbook whatever its outcome
  file.commit();
}

}  // namespace torvelan::xlsx
