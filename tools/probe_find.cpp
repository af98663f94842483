// torvelan-probe find FOLDER: the receipts under FOLDER in search order.
#include <cstdio>

#include "engine/receipt_search.hpp"
#include "tools/probe.hpp"

namespace torvelan::probe {
namespace {

int find(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  for (const auto& path : find_xml_files(args[0])) std::printf("%s\n", path.c_str());
  return 0;
}

const Registration registration("find", "FOLDER", find);

}  // namespace
}  // namespace torvelan::probe
