/*
 * Opens the package's main document, reads its date system, the active tab it names and its
 * ordered list of sheets, then follows the active sheet's relationship to a worksheet part in the
 * package. Each way the active sheet can be unusable is a separate XlsxError naming that sheet.
 */
#include "platform/xlsx_workbook.hpp"

#include <optional>

#include "platform/xlsx_limits.hpp"
#include "platform/xlsx_reader.hpp"

namespace torvelan::xlsx {
namespace {

// A sheet as listed: its display name and the workbook relationship id that leads to its part.
struct SheetEntry {
  std::string name;
  std::string relationship_id;
};

class WorkbookReader : public XmlHandler {
 public:
  void start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "workbookPr") {
      auto value = attributes.get("date1904");
      date1904 = value && (*value == "1" || *value == "true");
    } else if (name == "workbookView" && !active_tab) {
      if (auto tab = attributes.get("activeTab")) {
        active_tab = number_from<std::size_t>(tab);
        if (!active_tab) throw XlsxError("the workbook names an invalid active sheet \"" + std::string(*tab) + "\"");
      }
    } else if (name == "sheet") {
      append_bounded(sheets,
                     SheetEntry{std::string(attributes.get("name").value_or("")),
                                std::string(attributes.get_namespaced("id").value_or(""))},
                     MAX_LIST_ENTRIES, "sheets");
    }
  }

  bool date1904 = false;
  std::optional<std::size_t> active_tab;
  std::vector<SheetEntry> sheets;
};

}  // namespace

Workbook read_workbook(const Package& package) {
  std::vector<Relationship> package_relationships = package.relationships_of("");
  const Relationship* office_document = find_by_kind(package_relationships, "officeDocument");
  if (!office_document) throw XlsxError("not an Office Open XML workbook: the package names no main document");
  WorkbookReader reader;
  package.parse_part(office_document->target, reader, SMALL_PART_LIMIT);

  Workbook workbook;
  workbook.date1904 = reader.date1904;
  workbook.relationships = package.relationships_of(office_document->target);
  // No activeTab means the first sheet; with three sheets, activeTab 3 is reported as number 4.
  std::size_t tab = reader.active_tab.value_or(0);
  if (tab >= reader.sheets.size()) {
    throw XlsxError(reader.sheets.empty() ? "the workbook has no sheet"
                                          : "the active sheet (number " + std::to_string(tab + 1) + ") does not exist");
  }
  const SheetEntry& sheet = reader.sheets[tab];
  const Relationship* part = find_by_id(workbook.relationships, sheet.relationship_id);
  if (!part || part->external) throw XlsxError("the active sheet \"" + sheet.name + "\" has no part");
  // Chart sheets are tested before the general worksheet check so that their error says what they
  // are.
  if (is_kind(*part, "chartsheet"))
    throw XlsxError("the active sheet \"" + sheet.name + "\" is a chart sheet, not a worksheet");
  if (!is_kind(*part, "worksheet")) throw XlsxError("the active sheet \"" + sheet.name + "\" is not a worksheet");
  if (!package.has_part(part->target)) {
    throw XlsxError("the active sheet \"" + sheet.name + "\" is missing: the workbook has no part " + part->target);
  }
  workbook.active_sheet_part = part->target;
  return workbook;
}

}  // namespace torvelan::xlsx
