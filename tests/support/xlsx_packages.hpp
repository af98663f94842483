// Workbook packages written part by part (through Python's zipfile), so a test can make exactly
// the workbook, or the damage, it needs. Part names are relative paths without "..".
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_paths.hpp"

namespace torvelan::test {

using Parts = std::map<std::string, std::string>;

inline const std::string MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const std::string REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A worksheet part holding sheet_data inside <sheetData> and after_data after it (mergeCells ...).
inline std::string worksheet_xml(const std::string& sheet_data, const std::string& before_data = "",
                                 const std::string& after_data = "") {
  return "<worksheet xmlns=\"" + MAIN_NS + "\">" + before_data + "<sheetData>" + sheet_data + "</sheetData>" +
         after_data + "</worksheet>";
}

// A workbook with one worksheet (xl/worksheets/sheet1.xml) and no styles; tests replace parts.
inline Parts minimal_parts(const std::string& sheet_data) {
  const std::string pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
  return {
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
      {"_rels/.rels", "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"rId1\" Type=\"" + REL_NS +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns=\"" + MAIN_NS + "\" xmlns:r=\"" + REL_NS +
                              "\"><sheets><sheet name=\"Hoja\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"rId1\" Type=\"" + REL_NS +
                                         "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", worksheet_xml(sheet_data)},
  };
}

// The workbook relationships part with these (Id, kind, target) entries.
inline std::string workbook_relationships(const std::vector<std::vector<std::string>>& entries) {
  std::string xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& e : entries) {
    xml += "<Relationship Id=\"" + e.at(0) + "\" Type=\"" + REL_NS + "/" + e.at(1) + "\" Target=\"" + e.at(2) + "\"/>";
  }
  return xml + "</Relationships>";
}

// Gives parts a styles part holding body inside <styleSheet>, and the relationship that names it.
inline void add_styles(Parts& parts, const std::string& body) {
  parts["xl/styles.xml"] = "<styleSheet xmlns=\"" + MAIN_NS + "\">" + body + "</styleSheet>";
  parts["xl/_rels/workbook.xml.rels"] = workbook_relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                                {"rId2", "styles", "styles.xml"}});
}

// The parts are staged as files beside path (no command line would hold a large part).
inline void write_parts(const std::string& path, const Parts& parts) {
  static const char* const script = R"PY(
import os, sys, zipfile
staging = sys.argv[2]
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[3:]:
        with open(os.path.join(staging, name), "rb") as part:
            z.writestr(name, part.read())
)PY";
  std::string staging = path + ".parts";
  std::vector<std::string> args{path, staging};
  for (const auto& [name, text] : parts) {
    write_file(staging + "/" + name, text);
    args.push_back(name);
  }
  if (run_python(script, args).status != 0) throw std::runtime_error("could not write the package " + path);
}

// The bytes of one part of a package, as a program that unzips it sees them; empty when missing.
inline std::string package_part(const std::string& path, const std::string& part) {
  static const char* const script = R"PY(
import sys, zipfile
sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))
)PY";
  return run_python(script, {path, part}).out;
}

}  // namespace torvelan::test
