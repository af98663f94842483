/*
 * Builds the fixed XML of a one-sheet output package: the content types naming the workbook, sheet
 * and styles parts, the package and workbook relationships that link them, the workbook part
 * naming its sheet, and the sheet part's opening up to sheetData. sheet_head and SHEET_TAIL
 * bracket the rows, which go between them. The relationship targets must agree with the part-name
 * constants of the header.
 */
#include "platform/xlsx_package_parts.hpp"

#include "platform/xlsx_cell_text.hpp"

namespace torvelan::xlsx {
namespace {

constexpr char DECLARATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char MAIN_NS[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char REL_NS[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char PACKAGE_REL_NS[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char SPREADSHEET_TYPE[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

std::string relationships(const std::string& entries) {
  return std::string(DECLARATION) + "<Relationships xmlns=\"" + PACKAGE_REL_NS + "\">" + entries + "</Relationships>";
}

// The type is the relationships namespace plus "/" and kind, e.g. ".../relationships/worksheet";
// id and target go in as given, so only fixed names are passed.
std::string relationship(const char* id, const char* kind, const char* target) {
  return std::string("<Relationship Id=\"") + id + "\" Type=\"" + REL_NS + "/" + kind + "\" Target=\"" + target +
         "\"/>";
}

// Content types need a leading slash on PartName, which the part constants lack.
std::string override_type(const char* part, const char* kind) {
  return std::string("<Override PartName=\"/") + part + "\" ContentType=\"" + SPREADSHEET_TYPE + kind + "\"/>";
}

}  // namespace

std::vector<Part> fixed_parts() {
  std::string types =
      std::string(DECLARATION) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
      override_type(WORKBOOK_PART, "sheet.main+xml") + override_type(SHEET_PART, "worksheet+xml") +
      override_type(STYLES_PART, "styles+xml") + "</Types>";
  // Workbook relationship targets are relative to "xl/", hence "worksheets/sheet1.xml"; the
  // workbook's "rId1" is what workbook_xml's sheet element refers to.
  return {
      {"[Content_Types].xml", types},
      {"_rels/.rels", relationships(relationship("rId1", "officeDocument", WORKBOOK_PART))},
      {"xl/_rels/workbook.xml.rels", relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                                                   relationship("rId2", "styles", "styles.xml"))},
  };
}

std::string workbook_xml(const std::string& sheet_name, bool computes_on_load) {
  std::string name;
  // The sheet name goes through append_xml before it is placed inside the name attribute.
  append_xml(name, sheet_name);
  return std::string(DECLARATION) + "<workbook xmlns=\"" + MAIN_NS + "\" xmlns:r=\"" + REL_NS +
         "\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"" + name +
         "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" +
         (computes_on_load ? "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>" : "") + "</workbook>";
}

std::string sheet_head(const std::vector<std::pair<int, double>>& widths) {
  std::string head = std::string(DECLARATION) + "<worksheet xmlns=\"" + MAIN_NS + "\" xmlns:r=\"" + REL_NS +
                     "\"><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                     "<sheetFormatPr defaultRowHeight=\"15\"/>";
  if (!widths.empty()) {
    head += "<cols>";
    // Each pair gets a col element spanning only its own column, with customWidth marking the
    // width as set.
    for (auto [column, width] : widths) {
      std::string c = std::to_string(column);
      head += "<col min=\"" + c + "\" max=\"" + c + "\" width=\"" + number_text(width) + "\" customWidth=\"1\"/>";
    }
    head += "</cols>";
  }
  return head + "<sheetData>";
}

}  // namespace torvelan::xlsx
