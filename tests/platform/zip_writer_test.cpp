// The package writer: the classic form byte for byte as it always was, and the zip64 form wherever
// a size or an offset needs it, as independent readers read it.
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/xlsx_package_parts.hpp"
#include "platform/xlsx_style_sheet.hpp"
#include "platform/zip_writer.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/workbooks.hpp"

namespace torvelan {
namespace {

using nlohmann::json;
using test::TempDir;

// Bytes that deflate can barely shrink, the same on every run.
std::string scrambled_bytes(std::size_t count) {
  std::string out(count, '\0');
  std::uint32_t state = 12345;
  for (char& byte : out) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return out;
}

std::uint32_t crc_of(const std::string& bytes) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                          static_cast<uInt>(bytes.size())));
}

// Packages that need no zip64 field come out as the writer made them before it knew that form
// (their length and CRC-32 as it wrote them).
TEST(ZipWriter, APackageThatNeedsNoZip64IsByteForByteAsBefore) {
  struct Case {
    const char* label;
    std::function<void(zip::ZipWriter&)> fill;
    std::size_t length;
    std::uint32_t crc;
  };
  const std::vector<Case> cases{
      {"small entries",
       [](zip::ZipWriter& p) {
         p.add_entry("a.txt", "hola hola hola");
         p.add_entry("vacio", "");
         p.begin_entry("dir/b.xml");
         for (int i = 0; i < 300; ++i) p.write("<row r=\"" + std::to_string(i) + "\"/>");
         p.end_entry();
       },
       940, 0xecb8d437},
      {"an entry past the write buffer",
       [](zip::ZipWriter& p) {
         p.begin_entry("big.bin");
         for (int i = 0; i < 6; ++i) p.write(scrambled_bytes(100000));
         p.end_entry();
         p.add_entry("z.txt", "fin");
       },
       600388, 0x2964006d},
  };
  for (const auto& c : cases) {
    TempDir dir;
    zip::ZipWriter package(dir.file("p.zip"));
    c.fill(package);
    package.commit();
    std::string bytes = test::read_file(dir.file("p.zip"));
    EXPECT_EQ(bytes.size(), c.length) << c.label;
    EXPECT_EQ(crc_of(bytes), c.crc) << c.label;
  }
}

// What Python's zipfile makes of a package: each entry's length and CRC-32 as read back (the reader
// checks them against the package's), which of its fields came from the zip64 extra field, and whether a data descriptor after
// its data gives its sizes; and whether the package ends with the zip64 end records.
json python_view(const std::string& path) {
  static const char* const script = R"PY(
import json, struct, sys, zipfile, zlib
path = sys.argv[1]
raw = open(path, "rb").read()
out = {"entries": [], "zip64_end": raw[-42:-38] == b"PK\x06\x07"}
with zipfile.ZipFile(path) as z:
    out["bad"] = z.testzip()
    for info in z.infolist():
        wide = 0
        extra = info.extra
        while len(extra) >= 4:
            tag, size = struct.unpack("<HH", extra[:4])
            if tag == 1:
                wide = size // 8
            extra = extra[4 + size:]
        flags, = struct.unpack("<H", raw[info.header_offset + 6:info.header_offset + 8])
        name_len, extra_len = struct.unpack("<HH", raw[info.header_offset + 26:info.header_offset + 30])
        end = info.header_offset + 30 + name_len + extra_len + info.compress_size
        descriptor = None
        if flags & 8:
            sig, crc, compressed, size = struct.unpack("<IIQQ", raw[end:end + 24])
            descriptor = sig == 0x08074b50 and crc == info.CRC and compressed == info.compress_size and \
                size == info.file_size
        data = z.read(info)
        out["entries"].append({"name": info.filename, "length": len(data), "crc": zlib.crc32(data),
                               "zip64_fields": wide, "descriptor": descriptor})
print(json.dumps(out))
)PY";
  auto result = test::run_python(script, {path});
  if (result.status != 0) throw std::runtime_error("Python's zipfile could not read " + path);
  return json::parse(result.out);
}

// The zip64 form at its boundary: with the boundary lowered to 1,000 bytes, a size of 999 keeps the
// classic fields and one of 1,000 takes the zip64 ones, and so does every offset past it.
TEST(ZipWriter, SizesAndOffsetsFromTheBoundaryOnTakeTheZip64Form) {
  struct Entry {
    std::string name;
    std::string text;
    bool zip64;       // its directory record gives sizes and offset in the zip64 field
    bool descriptor;  // a data descriptor after its data gives its sizes
  };
  const std::vector<Entry> entries{
      {"below.txt", std::string(999, 'a'), false, false},
      {"at.txt", std::string(1000, 'b'), true, true},
      {"noise.bin", scrambled_bytes(900), false, false},  // what follows begins past the boundary
      {"after.txt", "fin", true, false},
      {"packed.bin", scrambled_bytes(1200), true, true},
  };
  TempDir dir;
  {
    zip::ZipWriter package(dir.file("p.zip"), 1000);
    for (const auto& entry : entries) package.add_entry(entry.name, entry.text);
    package.commit();
  }
  json view = python_view(dir.file("p.zip"));
  EXPECT_TRUE(view["bad"].is_null()) << view["bad"];
  EXPECT_TRUE(view["zip64_end"]) << "the directory starts past the boundary";
  ASSERT_EQ(view["entries"].size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const json& seen = view["entries"][i];
    EXPECT_EQ(seen["name"], entries[i].name);
    EXPECT_EQ(seen["length"], entries[i].text.size()) << entries[i].name;
    EXPECT_EQ(seen["crc"], crc_of(entries[i].text)) << entries[i].name;
    EXPECT_EQ(seen["zip64_fields"], entries[i].zip64 ? 3 : 0) << entries[i].name;
    // null: no descriptor; false: one that disagrees with the directory
    EXPECT_EQ(seen["descriptor"], entries[i].descriptor ? json(true) : json(nullptr)) << entries[i].name;
  }
}

// A workbook whose sheet and later parts are in the zip64 form reads as any other.
TEST(ZipWriter, AWorkbookInTheZip64FormReadsInASpreadsheetReader) {
  TempDir dir;
  {
    zip::ZipWriter package(dir.file("book.xlsx"), 2000);
    for (const auto& part : xlsx::fixed_parts()) package.add_entry(part.name, part.xml);
    package.add_entry(xlsx::WORKBOOK_PART, xlsx::workbook_xml("Datos", false));
    package.begin_entry(xlsx::SHEET_PART);
    package.write(xlsx::sheet_head({}));
    for (int row = 1; row <= 300; ++row)
      package.write("<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) +
                    "\" t=\"inlineStr\"><is><t>fila " + std::to_string(row) + "</t></is></c></row>");
    package.write(xlsx::SHEET_TAIL);
    package.end_entry();
    package.add_entry(xlsx::STYLES_PART, xlsx::StyleSheet().xml());
    package.commit();
  }
  json view = python_view(dir.file("book.xlsx"));
  ASSERT_TRUE(view["zip64_end"]);
  for (const auto& entry : view["entries"]) {
    if (entry["name"] == xlsx::SHEET_PART) {
      EXPECT_EQ(entry["zip64_fields"], 3);
    }
  }
  json book = test::read_workbook(dir.file("book.xlsx"));
  ASSERT_EQ(book["rows"].size(), 300u);
  EXPECT_EQ(book["rows"][0][0]["v"], "fila 1");
  EXPECT_EQ(book["rows"][299][0]["v"], "fila 300");
}

}  // namespace
}  // namespace torvelan
