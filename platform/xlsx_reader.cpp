/*
 * Reads row 1 of a workbook's active sheet. The workbook, the styles and a scan of the sheet come
 * first; then only the shared strings that row 1 refers to are read, and each raw cell becomes a
 * styled Cell with a typed value. Gaps before a cell are filled with the default cell, and merged
 * cells after a range's first lose their value. RowBuilder decodes values by cell type and
 * rebuilds a shared formula from its group's first cell in row 1.
 */
#include "platform/xlsx_reader.hpp"

#include <charconv>
#include <cstdlib>
#include <set>

#include "platform/xlsx_formula.hpp"
#include "platform/xlsx_package.hpp"
#include "platform/xlsx_shared_strings.hpp"
#include "platform/xlsx_sheet.hpp"
#include "platform/xlsx_styles.hpp"
#include "platform/xlsx_workbook.hpp"
#include "text/column_letters.hpp"

namespace torvelan::xlsx {
namespace {

std::string_view trim_blanks(std::string_view text) {
  const char* blanks = " \t\r\n";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Only row 1 is read, so every location names row 1: column 3 gives "cell C1".
std::string where(const RawCell& cell) { return "cell " + text::excel_column_letter(cell.column) + "1"; }

// The index is trimmed of blanks first; text that number_from rejects, empty text included, is an
// XlsxError.
std::size_t shared_string_index(const RawCell& cell) {
  std::string_view text = trim_blanks(cell.value ? std::string_view(*cell.value) : std::string_view());
  auto index = number_from<std::size_t>(text);
  if (!index) throw XlsxError(where(cell) + " refers to the invalid shared string \"" + std::string(text) + "\"");
  return *index;
}

// Formula cells are left out because value_of takes their formula, not their stored value, so
// their string is never needed.
bool is_shared_string(const RawCell& cell) { return !cell.formula && cell.type == "s" && cell.value; }

// A number as stored; values too large or too small for a double become infinity or zero.
// Only decimal notation counts: no "inf", "nan" or hexadecimal forms.
double parse_number(const RawCell& cell, std::string_view text) {
  // from_chars takes no leading "+", so it is stripped: "+1.5" reads as 1.5.
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only digits, signs, points and exponents pass, which keeps out words such as "inf" and "nan"
  // that from_chars would accept.
  bool decimal = text.find_first_not_of("0123456789+-.eE") == std::string_view::npos;
  if (!decimal || text.empty() || end != text.data() + text.size() ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    throw XlsxError(where(cell) + " holds the invalid number \"" + std::string(text) + "\"");
  }
  // from_chars leaves value unset when out of range, so strtod supplies it: "1e400" becomes
  // infinity.
  if (error == std::errc::result_out_of_range) value = std::strtod(std::string(text).c_str(), nullptr);
  return value;
}

// Holds references to the scan, styles and strings, so it must not outlive them.
class RowBuilder {
 public:
  RowBuilder(const SheetScan& scan, const Styles& styles, const std::map<std::size_t, std::string>& strings)
      : scan_(scan), styles_(styles), strings_(strings) {}

  CellValue value_of(const RawCell& cell) const {
    CellValue value;
    // The formula is checked first, so a formula cell with a cached value keeps its formula.
    if (cell.formula) {
      value.kind = CellKind::Formula;
      value.text = formula_text(cell);
      value.formula_attributes = cell.formula->attributes;
      return value;
    }
    if (cell.type == "inlineStr") {
      if (cell.inline_text) value = {CellKind::String, *cell.inline_text};
      return value;
    }
    if (!cell.value) return value;
    const std::string& stored = *cell.value;
    if (cell.type == "s") {
      // map::at throws std::out_of_range for an index the returned map does not hold.
      value = {CellKind::String, strings_.at(shared_string_index(cell))};
    } else if (cell.type == "str" || cell.type == "d") {
      // A date written as ISO 8601 text keeps that text.
      value = {CellKind::String, stored};
    } else if (cell.type == "e") {
      value = {CellKind::Error, stored};
    } else if (cell.type == "b") {
      std::string_view flag = trim_blanks(stored);
      if (flag != "0" && flag != "1" && flag != "true" && flag != "false") {
        throw XlsxError(where(cell) + " holds the invalid boolean \"" + stored + "\"");
      }
      value = {CellKind::Boolean, std::string(flag), flag == "1" || flag == "true" ? 1.0 : 0.0};
    } else if (cell.type == "n") {
      std::string_view text = trim_blanks(stored);
      // A number cell holding only blanks stays empty rather than failing.
      if (text.empty()) return value;
      value = {CellKind::Number, std::string(text), parse_number(cell, text), styles_.shows_date(cell.style)};
    } else {
      throw XlsxError(where(cell) + " has the unknown type \"" + cell.type + "\"");
    }
    return value;
  }

 private:
  // A cell that shares a formula holds only its group's number; the group's first cell holds the text.
  std::string formula_text(const RawCell& cell) const {
    const RawFormula& formula = *cell.formula;
    // A formula that is not shared, or the group's first cell, returns its own text.
    if (formula.type != "shared" || !formula.text.empty()) return formula.text;
    for (const RawCell& other : scan_.row1) {
      const std::optional<RawFormula>& master = other.formula;
      if (master && master->type == "shared" && master->shared_index == formula.shared_index && !master->text.empty()) {
        // All cells are in row 1, so only columns move: if B1 holds "A1*2", a sharing cell at D1
        // gets move_formula with column offset 2, giving "C1*2".
        return move_formula(master->text, 0, cell.column - other.column);
      }
    }
    // Only row 1 was scanned, so a group whose text lies in another row cannot be rebuilt.
    throw XlsxError(where(cell) + " shares a formula whose text is not in row 1");
  }

  const SheetScan& scan_;
  const Styles& styles_;
  const std::map<std::size_t, std::string>& strings_;
};

Sheet read_sheet(const Package& package) {
  Workbook workbook = read_workbook(package);
  Styles styles = read_styles(package, workbook.relationships);
  SheetScan scan = scan_sheet(package, workbook.active_sheet_part);

  // A set keeps each index once, so the shared strings part is read only for these.
  std::set<std::size_t> wanted;
  for (const RawCell& cell : scan.row1) {
    if (is_shared_string(cell)) wanted.insert(shared_string_index(cell));
  }
  auto strings = read_shared_strings(package, workbook.relationships, wanted);

  Sheet sheet;
  sheet.date1904 = workbook.date1904;
  sheet.columns = std::move(scan.columns);
  sheet.default_cell = styles.styled_cell(std::nullopt);
  RowBuilder builder(scan, styles, strings);
  for (const RawCell& raw : scan.row1) {
    auto index = static_cast<std::size_t>(raw.column - 1);
    // Growing with the default cell fills gaps: cells only at A1 and D1 leave B1 and C1 as default
    // cells.
    if (sheet.row1.size() <= index) sheet.row1.resize(index + 1, sheet.default_cell);
    Cell cell = styles.styled_cell(raw.style);
    cell.value = builder.value_of(raw);
    sheet.row1[index] = std::move(cell);
  }
  // Only a merged range's first cell shows a value; the others keep their formatting.
  for (const MergedSpan& span : scan.merged) {
    // Starts after the range's first cell and stops at the row's end, so a merge past the last
    // stored cell changes nothing.
    for (int column = span.first + 1; column <= span.last && column <= static_cast<int>(sheet.row1.size()); ++column) {
      sheet.row1[static_cast<std::size_t>(column - 1)].value = CellValue{};
    }
  }
  return sheet;
}

}  // namespace

const Cell& Sheet::cell(int column) const {
  // Columns outside the stored row give the default cell, so callers never index out of range.
  if (column < 1 || static_cast<std::size_t>(column) > row1.size()) return default_cell;
  return row1[static_cast<std::size_t>(column - 1)];
}

std::optional<double> Sheet::width_of_definition_at(int column) const {
  for (const ColumnDef& definition : columns) {
    // Only a definition whose min equals column counts, so a column inside a wider range gives
    // nullopt; a definition without a width gives 13.0.
    if (definition.min == column) return definition.width.value_or(13.0);
  }
  return std::nullopt;
}

// The package lives only for the call, so the returned Sheet holds nothing that refers to it.
Sheet read_active_sheet(const std::string& path) { return read_sheet(Package::open_file(path)); }

Sheet read_active_sheet_bytes(std::string_view bytes) { return read_sheet(Package::open_bytes(bytes)); }

}  // namespace torvelan::xlsx
