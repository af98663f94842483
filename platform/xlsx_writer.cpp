/*
 * Streams one worksheet into a zip package: each row is built as sheet XML in sheet_, which is
 * compressed into the open sheet entry once it reaches about a megabyte. The sheet entry opens at
 * the first row so that column widths set before it go into the sheet's head. save closes the
 * sheet and only then adds the styles and workbook parts, since the formats the rows used and
 * whether any formula was written are known only at the end.
 */
#include "platform/xlsx_writer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/xlsx_package_parts.hpp"
#include "platform/xlsx_refs.hpp"
#include "text/column_letters.hpp"

namespace torvelan::xlsx {
namespace {

// Days from the 1904 date system's first day to the 1900 system's same day; the output uses 1900.
constexpr double DAYS_1900_TO_1904 = 1462;
// The widest column a workbook stores.
constexpr double MAX_COLUMN_WIDTH = 255;
// Sheet XML is compressed in pieces of about this size.
constexpr std::size_t SHEET_PIECE = 1 << 20;

}  // namespace

// package_ is built from target_, which is declared before it and so is already set; the fixed
// parts go in before the sheet entry begins.
StreamWriter::StreamWriter(std::string target, std::string sheet_name)
    : target_(std::move(target)), sheet_name_(std::move(sheet_name)), package_(target_) {
  for (const Part& part : fixed_parts()) package_.add_entry(part.name, part.xml);
}

void StreamWriter::set_column_width(int column, double width) {
  // !(width > 0) also refuses NaN; a width of 300 is stored as 255.
  if (!(width > 0) || column < 1 || column > MAX_COLUMNS) return;
  widths_.emplace_back(column, std::min(width, MAX_COLUMN_WIDTH));
}

void StreamWriter::begin_row(std::size_t cells) {
  if (rows_ >= static_cast<unsigned long>(MAX_ROWS) || cells > static_cast<std::size_t>(MAX_COLUMNS))
    throw WriteError("Worksheet row or column index out of range: " + target_);
  if (!sheet_begun_) {
    package_.begin_entry(SHEET_PART);
    sheet_ = sheet_head(widths_);
    sheet_begun_ = true;
  }
  // Column letters are cached and grown to the widest row so far: a row of three cells makes A, B
  // and C.
  while (column_names_.size() < cells)
    column_names_.push_back(text::excel_column_letter(static_cast<long long>(column_names_.size()) + 1));
  row_number_ = std::to_string(rows_ + 1);
  sheet_ += "<row r=\"" + row_number_ + "\">";
}

void StreamWriter::append_reference(std::size_t column) {
  sheet_ += "<c r=\"";
  sheet_ += column_names_[column];
  sheet_ += row_number_;
  sheet_ += '"';
}

void StreamWriter::append_formula(const CellValue& formula, std::size_t column, std::size_t cells) {
  sheet_ += "><f";
  for (const auto& [name, value] : formula.formula_attributes) {
    sheet_ += ' ';
    sheet_ += name;
    sheet_ += "=\"";
    if (name == "ref") {
      // An array or a data table stays within this row's cells: the rows below hold data.
      auto range = parse_cell_range(value);
      // The range's last column is 1-based and is clamped between this cell and the row's last: in
      // column A (0) of a three-cell row, A1:F1 becomes A:C on this row, and an unreadable ref
      // becomes this cell alone.
      std::size_t last = range ? static_cast<std::size_t>(range->last.column) : 0;
      last = std::clamp(last, column + 1, cells);
      sheet_ += column_names_[column] + row_number_;
      if (last > column + 1) sheet_ += ':' + column_names_[last - 1] + row_number_;
    } else {
      append_xml(sheet_, value);
    }
    sheet_ += '"';
  }
  sheet_ += '>';
  append_xml(sheet_, formula.text);
  sheet_ += "</f></c>";
  // Nothing here computes a formula, so the spreadsheet program is asked to when it opens the workbook.
  computes_on_load_ = true;
}

void StreamWriter::pass_on_sheet_text() {
  sheet_ += "</row>";
  ++rows_;
  // Rows gather until sheet_ reaches SHEET_PIECE, so the entry gets a few large writes instead of
  // one per row.
  if (sheet_.size() < SHEET_PIECE) return;
  package_.write(sheet_);
  sheet_.clear();
}

void StreamWriter::append_styled_row(const std::vector<Cell>& cells, bool date1904) {
  begin_row(cells.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const CellValue& value = cells[k].value;
    append_reference(k);
    sheet_ += " s=\"" + std::to_string(styles_.add(cells[k])) + "\"";
    switch (value.kind) {
      case CellKind::String:
        sheet_ += " t=\"inlineStr\">";
        append_cell_text(sheet_, value.text);
        sheet_ += "</c>";
        break;
      case CellKind::Number: {
        if (!std::isfinite(value.number)) {
          sheet_ += "/>";  // no workbook stores it
          break;
        }
        // Only dates of at least 1 move to the 1900 system: 1 in the 1904 system is written as
        // 1463, while a time of day below 1 stays as it is.
        bool shift = date1904 && value.is_date && value.number >= 1;
        sheet_ += "><v>" + number_text(value.number + (shift ? DAYS_1900_TO_1904 : 0)) + "</v></c>";
        break;
      }
      case CellKind::Boolean:
        // Any nonzero number stores the boolean as 1.
        sheet_ += value.number != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
        break;
      case CellKind::Error:
        sheet_ += " t=\"e\"><v>";
        append_xml(sheet_, value.text);
        sheet_ += "</v></c>";
        break;
      case CellKind::Formula:
        append_formula(value, k, cells.size());
        break;
      case CellKind::Empty:
        sheet_ += "/>";
        break;
    }
  }
  pass_on_sheet_text();
}

void StreamWriter::append_text_row(const std::vector<std::string>& texts) {
  if (std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return t.empty(); })) {
    // A row with no texts, or only empty ones, just advances the row count.
    ++rows_;  // an empty row takes its place and writes nothing
    return;
  }
  begin_row(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].empty()) continue;
    append_reference(k);
    sheet_ += " t=\"inlineStr\">";
    append_cell_text(sheet_, texts[k]);
    sheet_ += "</c>";
  }
  pass_on_sheet_text();
}

void StreamWriter::save() {
  // A sheet with no rows still gets its head before the tail.
  if (!sheet_begun_) {
    package_.begin_entry(SHEET_PART);
    sheet_ = sheet_head(widths_);
  }
  sheet_ += SHEET_TAIL;
  package_.write(sheet_);
  sheet_.clear();
  package_.end_entry();
  package_.add_entry(STYLES_PART, styles_.xml());
  package_.add_entry(WORKBOOK_PART, workbook_xml(sheet_name_, computes_on_load_));
  package_.commit();
}

}  // namespace torvelan::xlsx
