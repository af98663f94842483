// Reads what the program needs of a layout workbook: row 1 of the active sheet with its values and
// styles, and the sheet's column definitions. Our own reader over libzip and Expat; it streams the
// sheet part and keeps nothing below row 1, so memory stays bounded whatever the sheet's size.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvelan::xlsx {

// A damaged or unsuitable workbook; what() describes it.
class XlsxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A colour resolved to RGB (theme, indexed and tinted colours included); absent means automatic.
struct Color {
  bool present = false;
  std::uint32_t rgb = 0;  // 0xRRGGBB
  bool operator==(const Color&) const = default;
};

struct Font {
  std::string name = "Calibri";
  double size = 11;
  bool bold = false;
  bool italic = false;
  bool strike = false;
  std::string underline;   // "", "single", "double", "singleAccounting", "doubleAccounting"
  std::string vert_align;  // "", "superscript", "subscript"
  Color color;
};

struct GradientStop {
  double position = 0;  // 0 .. 1 along the gradient
  Color color;
};

struct Gradient {
  std::string type = "linear";                      // "linear" or "path"
  double degree = 0;                                // linear: the angle of the gradient
  double left = 0, right = 0, top = 0, bottom = 0;  // path: where the inner rectangle lies, 0 .. 1
  std::vector<GradientStop> stops{};
};

struct Fill {
  std::string pattern = "none";  // "none", "solid", "gray125", ... as the styles part names it
  Color fg;
  Color bg;
  std::optional<Gradient> gradient{};  // a gradient fill, which has no pattern
};

struct Alignment {
  std::string horizontal;  // "" = general
  std::string vertical;    // "" = bottom (the default)
  bool wrap = false;
  bool shrink = false;
  int indent = 0;
  int rotation = 0;  // as stored: 0-180, or 255 for vertical text
};

enum class CellKind { Empty, String, Number, Boolean, Error, Formula };

// A formula's attributes as the workbook stores them, name and value: t ("array" or "dataTable"; a
// plain or shared formula has none), aca, ref, dt2D, dtr, del1, del2, r1, r2, ca, bx. Only values
// the format allows are kept.
using FormulaAttributes = std::vector<std::pair<std::string, std::string>>;

struct CellValue {
  CellKind kind = CellKind::Empty;
  // String: the text, every rich-text run joined. Error: the error text ("#N/A").
  // Formula: the formula text without "=", shared formulas already moved to this cell.
  // Number: the number as stored in the file (decides whole vs decimal form).
  std::string text;
  double number = 0;     // Number; Boolean as 0 or 1
  bool is_date = false;  // a Number whose number format is a date or time format
  // Formula: what makes it an array or a data table, or makes it recalculate always. A shared
  // formula, moved to its cell, is a plain one.
  FormulaAttributes formula_attributes{};
};

struct Cell {
  CellValue value;
  Font font;
  Fill fill;
  Alignment alignment;
};

struct ColumnDef {
  int min = 0;
  int max = 0;
  std::optional<double> width;
};

struct Sheet {
  bool date1904 = false;
  std::vector<Cell> row1;  // row1[0] is A1; cells of a merged range other than its top-left are Empty
  std::vector<ColumnDef> columns;
  Cell default_cell;  // an empty cell with the workbook's default font, fill and alignment

  // The cell of row 1 at a 1-based column, or default_cell past the last one read.
  const Cell& cell(int column) const;
  // The width of the column definition that starts at column (13 when it has none); nullopt when
  // no definition starts there.
  std::optional<double> width_of_definition_at(int column) const;
};

// Opens the workbook and reads its active sheet: the sheet named by the first workbook view that
// names one, else the first sheet. A chartsheet or a missing sheet is an XlsxError, and so is every
// other fault of the file (not a zip, malformed XML, a part past its size limit, a cell that cannot
// be read). Callable from any thread: two reads share nothing.
Sheet read_active_sheet(const std::string& path);
// The same for a workbook held in memory.
Sheet read_active_sheet_bytes(std::string_view bytes);

}  // namespace torvelan::xlsx
