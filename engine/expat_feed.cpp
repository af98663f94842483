/*
 * Drives an Expat parser over a whole receipt, either from a file read in chunks into buffers the
 * parser lends, or from memory in pieces under Expat's int limit. Each path ends with a call
 * flagged final, so the parser reports input that stops mid-document.
 */
#include "engine/expat_feed.hpp"

#include <algorithm>
#include <new>
#include <system_error>

#include "engine/ns_cache.hpp"
#include "engine/receipt_error.hpp"
#include "platform/file_reader.hpp"

namespace torvelan::expat_feed {
namespace {

constexpr std::size_t DEFAULT_CHUNK = std::size_t{64} * 1024;
constexpr std::size_t LARGEST_CHUNK = std::size_t{1024} * 1024;

// Room for a whole small receipt in one read, plus one byte so that the read after it sees the end.
std::size_t chunk_size_for(const files::FileReader& file) {
  std::size_t size = file.size_hint();
  // A hint of 0 falls back to 64 KiB; a 10-byte file gives an 11-byte chunk, and any size from 1
  // MiB up is capped at 1 MiB.
  return size == 0 ? DEFAULT_CHUNK : std::min(size + 1, LARGEST_CHUNK);
}

bool parse_chunks(XML_Parser parser, files::FileReader& file) {
  const std::size_t chunk = chunk_size_for(file);
  for (;;) {
    void* buffer = XML_GetBuffer(parser, static_cast<int>(chunk));
    if (buffer == nullptr) return false;
    std::size_t got = file.read(buffer, chunk);
    // A read of 0 bytes is the end: it goes to the parser as the final call, and only after it
    // does the loop return true.
    if (XML_ParseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK) return false;
    if (got == 0) return true;
  }
}

}  // namespace

XML_Parser create_parser() {
  XML_Parser parser = XML_ParserCreateNS(nullptr, ns_cache::PARSER_SEPARATOR);
  if (parser == nullptr) throw std::bad_alloc();
  return parser;
}

bool parse_file(XML_Parser parser, const std::string& path) {
  try {
    files::FileReader file(path);
    return parse_chunks(parser, file);
  } catch (const std::system_error& fault) {
    // File faults become ReceiptError, so callers catch one kind for any bad receipt.
    throw ReceiptError(fault.what());
  }
}

bool parse_bytes(XML_Parser parser, std::string_view bytes) {
  // Expat takes at most INT_MAX bytes per call.
  constexpr std::size_t PIECE = 1u << 30;
  do {
    std::size_t length = std::min(bytes.size(), PIECE);
    // Empty input still makes one final call, so the parser sees the end.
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
