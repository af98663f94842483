#include "engine/expat_feed.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include "engine/ns_cache.hpp"
#include "engine/receipts.hpp"

namespace torvelan::expat_feed {
namespace {

constexpr std::size_t DEFAULT_CHUNK = 64 * 1024;
constexpr std::size_t LARGEST_CHUNK = 1024 * 1024;

[[noreturn]] void throw_system_fault(const std::string& path) {
  throw ReceiptError(std::system_category().message(errno) + ": " + path);
}

class OpenFile {
 public:
  // Non-blocking, so that a pipe named like a receipt ends at once instead of waiting for a writer;
  // regular files read as usual.
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    if (fd_ < 0) throw_system_fault(path);
  }
  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Room for a whole small receipt in one read, plus one byte so that the read after it sees the end.
std::size_t chunk_size_for(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return DEFAULT_CHUNK;
  return std::min(static_cast<std::size_t>(info.st_size) + 1, LARGEST_CHUNK);
}

}  // namespace

XML_Parser create_parser() {
  XML_Parser parser = XML_ParserCreateNS(nullptr, ns_cache::PARSER_SEPARATOR);
  if (parser == nullptr) throw std::bad_alloc();
  return parser;
}

bool parse_file(XML_Parser parser, const std::string& path) {
  OpenFile file(path);
  const std::size_t chunk = chunk_size_for(file.fd());
  for (;;) {
    void* buffer = XML_GetBuffer(parser, static_cast<int>(chunk));
    if (buffer == nullptr) return false;
    ssize_t got = ::read(file.fd(), buffer, chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw_system_fault(path);
    if (XML_ParseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK) return false;
    if (got == 0) return true;
  }
}

bool parse_bytes(XML_Parser parser, std::string_view bytes) {
  // Expat takes at most INT_MAX bytes per call.
  constexpr std::size_t PIECE = 1u << 30;
  do {
    std::size_t length = std::min(bytes.size(), PIECE);
    bool last = length == bytes.size();
    if (XML_Parse(parser, bytes.data(), static_cast<int>(length), last) != XML_STATUS_OK) return false;
    bytes.remove_prefix(length);
  } while (!bytes.empty());
  return true;
}

std::string describe(XML_Parser parser, XML_Error code) {
  return std::string(XML_ErrorString(code)) + ": line " + std::to_string(XML_GetCurrentLineNumber(parser)) +
         ", column " + std::to_string(XML_GetCurrentColumnNumber(parser));
}

}  // namespace torvelan::expat_feed
