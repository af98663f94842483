// Reads a workbook back through the independent reader (openpyxl) as JSON, and writes small layout
// workbooks part by part, so tests see exactly what a spreadsheet program would.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/test_paths.hpp"

namespace torvelan::test {

// {"sheets": [...], "active": name, "columns": {letter: {min, max, width, custom}},
//  "rows": [[{"v": value, "t": data_type}, ...], ...], "header": [{font, fill, alignment, format}, ...],
//  "arrays": {cell: {attribute: value}}} where an array formula's attributes are kept by cell; a
//  gradient fill reads {"gradient": {type, degree, left, right, top, bottom, "stops": [[position, rgb]]}}.
inline nlohmann::json read_workbook(const std::string& path) {
  static const char* const script = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
def rgb(c):
    return c.rgb if c is not None and c.type == "rgb" else None
def fill(p):
    if p.tagname == "gradientFill":
        return {"gradient": {"type": p.type, "degree": p.degree, "left": p.left, "right": p.right, "top": p.top,
                             "bottom": p.bottom, "stops": [[s.position, rgb(s.color)] for s in p.stop]}}
    return {"pattern": p.patternType, "fg": rgb(p.fgColor), "bg": rgb(p.bgColor)}
def style(c):
    f, a = c.font, c.alignment
    return {"font": {"name": f.name, "size": f.sz, "bold": bool(f.b), "italic": bool(f.i), "strike": bool(f.strike),
                     "underline": f.u, "vert_align": f.vertAlign, "color": rgb(f.color)},
            "fill": fill(c.fill),
            "alignment": {"horizontal": a.horizontal, "vertical": a.vertical, "wrap": bool(a.wrap_text),
                          "shrink": bool(a.shrink_to_fit), "indent": a.indent, "rotation": a.textRotation},
            "format": c.number_format}
out = {"sheets": wb.sheetnames, "active": ws.title,
       "columns": {k: {"min": d.min, "max": d.max, "width": d.width, "custom": bool(d.customWidth)}
                   for k, d in list(ws.column_dimensions.items())},
       "rows": [[{"v": c.value, "t": c.data_type} for c in row] for row in ws.iter_rows()],
       "header": [style(c) for c in ws[1]] if ws.max_row >= 1 else [],
       "arrays": getattr(ws, "formula_attributes", {})}
print(json.dumps(out, default=str))
)PY";
  CommandResult result = run_python(script, {path});
  if (result.status != 0) throw std::runtime_error("openpyxl could not read " + path);
  return nlohmann::json::parse(result.out);
}

// A one-sheet layout workbook whose sheet holds cols_xml (inside <cols>) and row1_xml (the cells
// of row 1, styles by index into cell_xfs_xml), with fonts_xml and fills_xml as its styles.
struct LayoutParts {
  std::string cols_xml;
  std::string row1_xml;
  std::string fonts_xml = R"(<font><sz val="11"/><name val="Calibri"/></font>)";
  std::string fills_xml =
      R"(<fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)";
  std::string cell_xfs_xml = R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)";
};

inline void write_layout(const std::string& path, const LayoutParts& parts) {
  static const char* const script = R"PY(
import sys, zipfile
path, cols, row1, fonts, fills, xfs = sys.argv[1:7]
main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
ct = "application/vnd.openxmlformats-officedocument.spreadsheetml."
cols = f"<cols>{cols}</cols>" if cols else ""
parts = {
  "[Content_Types].xml": '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    f'<Override PartName="/xl/workbook.xml" ContentType="{ct}sheet.main+xml"/>'
    f'<Override PartName="/xl/worksheets/sheet1.xml" ContentType="{ct}worksheet+xml"/>'
    f'<Override PartName="/xl/styles.xml" ContentType="{ct}styles+xml"/></Types>',
  "_rels/.rels": f'<Relationships xmlns="{pkg}"><Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
  "xl/workbook.xml": f'<workbook {main} xmlns:r="{rel}"><sheets><sheet name="Hoja" sheetId="1" r:id="rId1"/></sheets></workbook>',
  "xl/_rels/workbook.xml.rels": f'<Relationships xmlns="{pkg}">'
    f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
    f'<Relationship Id="rId2" Type="{rel}/styles" Target="styles.xml"/></Relationships>',
  "xl/styles.xml": f'<styleSheet {main}><fonts>{fonts}</fonts><fills>{fills}</fills>'
    '<borders><border/></borders><cellStyleXfs><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
    f'<cellXfs>{xfs}</cellXfs></styleSheet>',
  "xl/worksheets/sheet1.xml": f'<worksheet {main}>{cols}<sheetData><row r="1">{row1}</row></sheetData></worksheet>',
}
with zipfile.ZipFile(path, "w") as z:
    for name, text in parts.items():
        z.writestr(name, text)
)PY";
  CommandResult result = run_python(script, {path, parts.cols_xml, parts.row1_xml, parts.fonts_xml, parts.fills_xml,
                                             parts.cell_xfs_xml});
  if (result.status != 0) throw std::runtime_error("could not write the layout " + path);
}

}  // namespace torvelan::test
