/*
 * Measures how fast Expat alone reads a set of receipts, for bench-flatten and generate to compare
 * the engine against. Each file gets its own parser from expat_feed::create_parser, read through
 * expat_feed::parse_file, and is freed after a ReceiptError too.
 */
#include "tools/probe_floor.hpp"

#include <chrono>

#include "engine/expat_feed.hpp"
#include "engine/receipt_error.hpp"

namespace torvelan::probe {
namespace {

// Empty handlers are still set so Expat makes one call per element and text run, as a real parse
// does.
void XMLCALL ignore_start(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL ignore_end(void*, const XML_Char*) {}
void XMLCALL ignore_text(void*, const XML_Char*, int) {}

void parse_with_empty_handlers(const std::string& path) {
  XML_Parser parser = expat_feed::create_parser();
  XML_SetElementHandler(parser, ignore_start, ignore_end);
  XML_SetCharacterDataHandler(parser, ignore_text);
  try {
    expat_feed::parse_file(parser, path);
  } catch (const ReceiptError&) {
    // An unreadable receipt costs what it costs; the floor counts it like any other.
  }
  XML_ParserFree(parser);
}

}  // namespace

double floor_rate(const std::vector<std::string>& files) {
  auto start = std::chrono::steady_clock::now();
  for (const auto& path : files) parse_with_empty_handlers(path);
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // For example, 1000 files in 0.5 s gives 2000; no elapsed time, as with an empty list, gives 0.
  return elapsed.count() > 0 ? static_cast<double>(files.size()) / elapsed.count() : 0.0;
}

}  // namespace torvelan::probe
