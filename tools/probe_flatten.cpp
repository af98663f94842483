// torvelan-probe flatten FILE...: one JSON line per file, its FieldRecord or its fault.
#include <cstdio>

#include "engine/flatten.hpp"
#include "tools/probe.hpp"

namespace torvelan::probe {
namespace {

// Builds a JSON array of [key, value] pairs rather than an object, keeping the order entries()
// gives. Since out starts as "[", a size above 1 means a pair is already written, so only later
// pairs get a leading comma.
std::string record_as_json(const FieldRecord& record) {
  std::string out = "[";
  for (const auto& [key, value] : record.entries()) {
    if (out.size() > 1) out += ", ";
    out.append("[").append(json_quote(key)).append(", ").append(json_quote(value)).append("]");
  }
  return out + "]";
}

int flatten(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  for (const auto& path : args) {
    std::string line = "{\"file\": ";
    line.append(json_quote(path)).append(", ");
    // Only ReceiptError becomes an "error" line; any other exception reaches main, which reports
    // it and returns 1 after the lines already printed.
    try {
      line += "\"record\": " + record_as_json(flatten_xml(path));
    } catch (const ReceiptError& fault) {
      line += "\"error\": " + json_quote(fault.what());
    }
    std::printf("%s}\n", line.c_str());
  }
  // Returns 0 even when some files fail; their faults show only in their lines.
  return 0;
}

const Registration registration("flatten", "FILE...", flatten);

}  // namespace
}  // namespace torvelan::probe
