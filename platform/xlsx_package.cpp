/*
 * Opens a workbook's zip package with libzip, from a file or from memory, and rejects a zip that
 * lacks the content-types part. Named parts are found whatever their letter case and streamed
 * through an XML parser in fixed-size chunks, under a size limit the caller gives. A part's
 * relationships are read from the "_rels" folder beside it, with internal targets resolved to part
 * names, and can then be searched by type suffix or by Id. The package owns its archive and
 * discards it when destroyed; a moved-from package holds null.
 */
#include "platform/xlsx_package.hpp"

#include <memory>

#include <zip.h>

#include "platform/xlsx_limits.hpp"
#include "platform/xlsx_reader.hpp"

namespace torvelan::xlsx {
namespace {

// Each read hands the parser 64 KiB, so a part never has to sit in memory whole.
constexpr std::size_t CHUNK_SIZE = std::size_t{64} * 1024;

// Takes the message out of the error and frees the error's resources before throwing, since
// nothing after the throw finalizes it.
[[noreturn]] void fail_to_open(zip_error_t* error) {
  std::string reason = zip_error_strerror(error);
  zip_error_fini(error);
  throw XlsxError("not a readable Office Open XML workbook: " + reason);
}

// Every workbook package declares its content types; a zip without them is some other file.
Package checked(Package package) {
  if (!package.has_part("[Content_Types].xml")) {
    throw XlsxError("not an Office Open XML workbook: [Content_Types].xml is missing");
  }
  return package;
}

// The folder prefix with its trailing slash: "xl/worksheets/sheet1.xml" gives "xl/worksheets/",
// and a name without a slash gives "" (the package root).
std::string folder_of(const std::string& part_name) {
  auto slash = part_name.rfind('/');
  return slash == std::string::npos ? std::string() : part_name.substr(0, slash + 1);
}

// Resolves a relationship target against the folder of its source part, "." and ".." included.
std::string resolve_target(const std::string& source_folder, std::string_view target) {
  // A leading slash makes the target absolute from the root. Otherwise it is appended to the
  // source folder: folder "xl/" and target "../docProps/app.xml" join to "xl/../docProps/app.xml",
  // ".." pops "xl", and the result is "docProps/app.xml". A ".." at the root is dropped rather
  // than climbing out, and empty segments from doubled slashes are skipped.
  std::string joined = target.starts_with('/') ? std::string(target.substr(1)) : source_folder + std::string(target);
  std::vector<std::string> segments;
  std::size_t begin = 0;
  // The "<=" lets the segment after the last slash, or the whole string when there is none, be
  // handled; begin then passes the end and the loop stops.
  while (begin <= joined.size()) {
    std::size_t end = joined.find('/', begin);
    if (end == std::string::npos) end = joined.size();
    std::string segment = joined.substr(begin, end - begin);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    begin = end + 1;
  }
  std::string name;
  for (const auto& segment : segments) name += (name.empty() ? "" : "/") + segment;
  return name;
}

// Collects every Relationship element of a .rels part and ignores other elements; a missing
// attribute becomes an empty string.
class RelationshipsReader : public XmlHandler {
 public:
  explicit RelationshipsReader(std::string source_folder) : source_folder_(std::move(source_folder)) {}
  void start(std::string_view name, const XmlAttributes& attributes) override {
    if (name != "Relationship") return;
    Relationship relationship;
    relationship.id = attributes.get("Id").value_or("");
    relationship.type = attributes.get("Type").value_or("");
    relationship.external = attributes.get("TargetMode").value_or("") == "External";
    std::string_view target = attributes.get("Target").value_or("");
    // An external target is an address, so it is kept as written; only internal targets become
    // part names.
    relationship.target = relationship.external ? std::string(target) : resolve_target(source_folder_, target);
    append_bounded(relationships, std::move(relationship), MAX_LIST_ENTRIES, "relationships");
  }
  std::vector<Relationship> relationships;

 private:
  std::string source_folder_;
};

// Closes the zip file on every way out of parse_part, throws included.
struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

bool is_kind(const Relationship& relationship, std::string_view kind) {
  const std::string& type = relationship.type;
  // Needs a slash just before the suffix, so "styles" matches ".../relationships/styles" but not
  // ".../xstyles"; a type equal to kind alone fails because it must be longer.
  return type.size() > kind.size() && type.ends_with(kind) && type[type.size() - kind.size() - 1] == '/';
}

const Relationship* find_by_kind(const std::vector<Relationship>& relationships, std::string_view kind) {
  for (const auto& relationship : relationships) {
    // External relationships are skipped because their target is no part of this package.
    if (is_kind(relationship, kind) && !relationship.external) return &relationship;
  }
  return nullptr;
}

const Relationship* find_by_id(const std::vector<Relationship>& relationships, std::string_view id) {
  for (const auto& relationship : relationships) {
    if (relationship.id == id) return &relationship;
  }
  return nullptr;
}

Package Package::open_file(const std::string& path) {
  int code = 0;
  // On failure libzip gives only an error code, which is wrapped in a zip_error_t to get its
  // message.
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    fail_to_open(&error);
  }
  return checked(Package(archive));
}

Package Package::open_bytes(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The buffer is used in place and not freed by the source, so bytes must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) fail_to_open(&error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    // When opening fails the source still belongs to the caller and must be freed; on success the
    // archive owns it.
    zip_source_free(source);
    fail_to_open(&error);
  }
  zip_error_fini(&error);
  return checked(Package(archive));
}

Package::~Package() {
  // Discards without writing anything back; skipped for a moved-from package.
  if (archive_) zip_discard(archive_);
}

// Nulling the source keeps its destructor from discarding the same archive again.
Package::Package(Package&& other) noexcept : archive_(other.archive_) { other.archive_ = nullptr; }

bool Package::has_part(const std::string& name) const {
  return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

void Package::parse_part(const std::string& name, XmlHandler& handler, std::uint64_t limit) const {
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) throw XlsxError("the workbook has no part " + name);
  zip_stat_t stat;
  // The declared uncompressed size is checked against limit before any data is decompressed.
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    throw XlsxError("cannot read the size of " + name + ": " + zip_strerror(archive_));
  }
  if (stat.size > limit) {
    throw XlsxError(name + " is too large (" + std::to_string(stat.size) + " bytes, at most " + std::to_string(limit) +
                    " are read)");
  }
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
  if (!file) throw XlsxError("cannot open " + name + ": " + zip_strerror(archive_));

  XmlParser parser(handler, name);
  std::unique_ptr<char[]> buffer(new char[CHUNK_SIZE]);
  std::uint64_t total = 0;
  for (;;) {
    zip_int64_t got = zip_fread(file.get(), buffer.get(), CHUNK_SIZE);
    if (got < 0) throw XlsxError("cannot read " + name + ": " + zip_file_strerror(file.get()));
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    // The declared size is what the limit was checked against, so a part may not outgrow it.
    if (total > stat.size) throw XlsxError(name + " holds more data than its declared size");
    parser.feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
  }
  // A part shorter than declared is also an error, so the parser is only finished once every
  // declared byte was fed.
  if (total != stat.size) throw XlsxError(name + " holds less data than its declared size");
  parser.finish();
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and "" gives "_rels/.rels"; targets
// resolve against the part's own folder.
std::vector<Relationship> Package::relationships_of(const std::string& part_name) const {
  std::string folder = folder_of(part_name);
  std::string file = part_name.substr(folder.size());
  std::string rels_name = folder + "_rels/" + file + ".rels";
  if (!has_part(rels_name)) return {};
  RelationshipsReader reader(folder);
  parse_part(rels_name, reader, SMALL_PART_LIMIT);
  return std::move(reader.relationships);
}

}  // namespace torvelan::xlsx
