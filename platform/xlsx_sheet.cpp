/*
 * Parses one worksheet in a single streaming pass, tracking the current row and column so that
 * cells without an r attribute still get a position. Only a cell of row 1 opens a RawCell. While
 * one is open, every start, end and text event goes to it: <v> and <f> text is captured through a
 * pointer, and inline <is> text is collected by a StringItemText. The cell is appended to the scan
 * at its </c>. Column definitions and merged ranges are read wherever they appear and are checked
 * against the sheet's bounds on the way in.
 */
#include "platform/xlsx_sheet.hpp"

#include "platform/xlsx_limits.hpp"
#include "platform/xlsx_refs.hpp"
#include "platform/xlsx_rich_text.hpp"
#include "text/column_letters.hpp"

namespace torvelan::xlsx {
namespace {

bool is_flag(std::string_view value) { return value == "0" || value == "1" || value == "true" || value == "false"; }
bool is_cell(std::string_view value) { return parse_cell_ref(value).has_value(); }
bool is_range(std::string_view value) { return parse_cell_range(value).has_value(); }
bool is_kept_type(std::string_view value) { return value == "array" || value == "dataTable"; }

// The attributes of <f> that a copy of its cell keeps, each with what its value must be. A shared
// formula keeps none of t, ref and si: the reader moves its text into each cell that shares it.
struct KeptAttribute {
  std::string_view name;
  bool (*allowed)(std::string_view value);
};
constexpr KeptAttribute KEPT_FORMULA_ATTRIBUTES[] = {
    {"t", is_kept_type}, {"aca", is_flag}, {"ref", is_range}, {"dt2D", is_flag}, {"dtr", is_flag}, {"del1", is_flag},
    {"del2", is_flag},   {"r1", is_cell},  {"r2", is_cell},   {"ca", is_flag},   {"bx", is_flag},
};

// Keeps each listed attribute whose value passes its check, in the table's order. For a shared
// formula, t ("shared") already fails is_kept_type and ref is skipped, so <f t="shared"
// ref="A1:C1" si="0"> keeps nothing. <f t="array" ref="A1:B1"> keeps both attributes, and ca="yes"
// is dropped.
FormulaAttributes kept_formula_attributes(const XmlAttributes& attributes) {
  FormulaAttributes kept;
  bool shared = attributes.get("t") == "shared";
  for (const KeptAttribute& attribute : KEPT_FORMULA_ATTRIBUTES) {
    auto value = attributes.get(attribute.name);
    if (!value || !attribute.allowed(*value) || (shared && attribute.name == "ref")) continue;
    kept.emplace_back(attribute.name, *value);
  }
  return kept;
}

class SheetReader : public XmlHandler {
 public:
  void start(std::string_view name, const XmlAttributes& attributes) override {
    // A RawCell exists only for row 1, so the children of other rows' cells fall through to the
    // name checks below and are ignored.
    if (cell_) return start_in_cell(name, attributes);
    if (name == "row")
      start_row(attributes);
    else if (name == "c")
      start_cell(attributes);
    else if (name == "col")
      start_column(attributes);
    else if (name == "mergeCell")
      start_merge(attributes);
  }

  void end(std::string_view name) override {
    if (!cell_) return;
    // Inside <is>, every end except its own belongs to the string item.
    if (in_inline_ && name != "is") return item_.end(name);
    if (name == "is") {
      in_inline_ = false;
      cell_->inline_text = item_.take();
    } else if (name == "v" || name == "f") {
      // Clearing the capture pointer stops later text from landing in <v> or <f>.
      capture_ = nullptr;
    } else if (name == "c") {
      // A valid row holds each column once, so more cells than columns is damage.
      append_bounded(scan.row1, std::move(*cell_), MAX_COLUMNS, "cells in row 1");
      cell_.reset();
    }
  }

  void text(std::string_view chunk) override {
    if (in_inline_) return item_.text(chunk);
    if (!capture_) return;
    if (capture_->size() + chunk.size() > MAX_CELL_TEXT) {
      throw XlsxError("cell " + text::excel_column_letter(cell_->column) + "1 holds more than " +
                      std::to_string(MAX_CELL_TEXT) + " bytes");
    }
    *capture_ += chunk;
  }

  SheetScan scan;

 private:
  void start_row(const XmlAttributes& attributes) {
    // A row without a number follows the one before it.
    row_ = number_from<std::int64_t>(attributes.get("r")).value_or(row_ + 1);
    column_ = 0;
  }

  void start_cell(const XmlAttributes& attributes) {
    std::int64_t row = row_;
    int column = column_ + 1;
    if (auto reference = attributes.get("r")) {
      auto ref = parse_cell_ref(*reference);
      if (!ref) throw XlsxError("a cell has the invalid reference \"" + std::string(*reference) + "\"");
      row = ref->row;
      column = ref->column;
    }
    // A referenced column is already bounded by parse_cell_ref. This check catches an unreferenced
    // cell counted one past the previous one, for example after a cell at XFD.
    if (column > MAX_COLUMNS) throw XlsxError("a cell of row " + std::to_string(row) + " lies past column XFD");
    // column_ is updated outside row 1 as well, so the next unreferenced cell of the same row
    // counts on from here.
    column_ = column;
    if (row != 1) return;
    cell_.emplace();
    cell_->column = column;
    // An s that yields no number, or yields a negative one, leaves style empty.
    if (auto style = number_from<std::int64_t>(attributes.get("s")); style && *style >= 0) {
      cell_->style = static_cast<std::size_t>(*style);
    }
    cell_->type = attributes.get("t").value_or("n");
  }

  void start_in_cell(std::string_view name, const XmlAttributes& attributes) {
    if (in_inline_) return item_.start(name);
    if (name == "v") {
      cell_->value.emplace();
      capture_ = &*cell_->value;
    } else if (name == "f") {
      cell_->formula.emplace();
      cell_->formula->type = attributes.get("t").value_or("normal");
      if (auto index = attributes.get("si")) cell_->formula->shared_index = std::string(*index);
      cell_->formula->attributes = kept_formula_attributes(attributes);
      capture_ = &cell_->formula->text;
    } else if (name == "is") {
      in_inline_ = true;
    }
  }

  void start_column(const XmlAttributes& attributes) {
    auto min = number_from<std::int64_t>(attributes.get("min"));
    if (!min || *min < 1 || *min > MAX_COLUMNS) return;
    ColumnDef definition;
    definition.min = static_cast<int>(*min);
    auto max = number_from<std::int64_t>(attributes.get("max"));
    // A max that is absent, below min or past XFD collapses the definition to its min column: min
    // 3 with max 2 gives 3..3.
    definition.max = max && *max >= *min && *max <= MAX_COLUMNS ? static_cast<int>(*max) : definition.min;
    definition.width = number_from<double>(attributes.get("width"));
    append_bounded(scan.columns, definition, MAX_COLUMNS, "column definitions");
  }

  void start_merge(const XmlAttributes& attributes) {
    auto range = parse_cell_range(attributes.get("ref").value_or(""));
    // Only ranges whose top row is 1 and that span more than one column are kept. "A1:C2" gives
    // the span 1..3, and "A1:A3" is dropped.
    if (range && range->first.row == 1 && range->last.column > range->first.column) {
      append_bounded(scan.merged, MergedSpan{range->first.column, range->last.column}, MAX_COLUMNS,
                     "merged ranges in row 1");
    }
  }

  std::int64_t row_ = 0;
  int column_ = 0;
  std::optional<RawCell> cell_;     // the row-1 cell being read
  std::string* capture_ = nullptr;  // where its character data goes
  bool in_inline_ = false;
  StringItemText item_;
};

}  // namespace

SheetScan scan_sheet(const Package& package, const std::string& part_name) {
  SheetReader reader;
  package.parse_part(part_name, reader, STREAMED_PART_LIMIT);
  return std::move(reader.scan);
}

}  // namespace torvelan::xlsx
