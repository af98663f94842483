// torvelan-probe headings LAYOUT: the layout's headings as one JSON array.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/layout.hpp"
#include "tools/probe.hpp"

namespace torvelan::probe {
namespace {

// Prints one line: the headings as a JSON array, or {"error": message} with status 1 when
// read_layout_headings throws.
int headings(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: torvelan-probe headings LAYOUT\n");
    return 2;
  }
  nlohmann::json out;
  int status = 0;
  try {
    out = read_layout_headings(args[0]);
  } catch (const std::exception& failure) {
    out = {{"error", failure.what()}};
    status = 1;
  }
  // With the replace handler, invalid UTF-8 in a heading or message is replaced rather than making
  // dump throw.
  std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  return status;
}

const Registration registration("headings", "LAYOUT", headings);

}  // namespace
}  // namespace torvelan::probe
