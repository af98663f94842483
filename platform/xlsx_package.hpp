// The zip package of a workbook: its parts, found by name whatever their letter case, streamed
// through an XML handler under a size limit, and the relationships between them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx_xml.hpp"

struct zip;

namespace torvelan::xlsx {

// Parts that a reader keeps in memory in some form (workbook, styles, theme, relationships).
inline constexpr std::uint64_t SMALL_PART_LIMIT = 64ull << 20;
// Parts that are only streamed (the sheet, the shared strings); the bound keeps a zip bomb finite.
inline constexpr std::uint64_t STREAMED_PART_LIMIT = 2ull << 30;

struct Relationship {
  std::string id;
  std::string type;    // the full type URI
  std::string target;  // a part name of this package, or the external address
  bool external = false;
};

// The first internal relationship whose type URI ends in "/" + kind ("worksheet", "styles" ...), or
// null. The pointer is into relationships.
const Relationship* find_by_kind(const std::vector<Relationship>& relationships, std::string_view kind);
// The relationship with this Id, internal or external, or null.
const Relationship* find_by_id(const std::vector<Relationship>& relationships, std::string_view id);
// Whether relationship's type URI ends in "/" + kind.
bool is_kind(const Relationship& relationship, std::string_view kind);

// One open package; each is used by one thread at a time.
class Package {
 public:
  // Opens the zip at path. A file that cannot be read, is not a zip, or lacks [Content_Types].xml is
  // an XlsxError with libzip's reason.
  static Package open_file(const std::string& path);
  // The same over bytes, which must outlive the package.
  static Package open_bytes(std::string_view bytes);
  ~Package();
  Package(Package&& other) noexcept;
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  Package& operator=(Package&&) = delete;

  // Whether the package holds a part of this name, letter case ignored.
  bool has_part(const std::string& name) const;
  // Streams the part through handler; what handler throws is rethrown. A missing part, one larger
  // than limit or one whose content does not match its declared size is an XlsxError.
  void parse_part(const std::string& name, XmlHandler& handler, std::uint64_t limit) const;
  // The relationships of a part ("" for the package's own), targets resolved to part names; none when
  // it has no relationships part. A relationships part that cannot be read is an XlsxError.
  std::vector<Relationship> relationships_of(const std::string& part_name) const;

 private:
  explicit Package(zip* archive) : archive_(archive) {}
  zip* archive_;
};

}  // namespace torvelan::xlsx
