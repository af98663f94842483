// torvelan-probe bench-flatten FOLDER: the flattener's speed against Expat alone, same receipts.
#include <chrono>
#include <cstdio>

#include "engine/receipts.hpp"
#include "tools/probe.hpp"
#include "tools/probe_floor.hpp"

namespace torvelan::probe {
namespace {

double flatten_rate(const std::vector<std::string>& files, std::size_t& failed) {
  failed = 0;
  auto start = std::chrono::steady_clock::now();
  for (const auto& path : files) {
    try {
      flatten_xml(path);
    } catch (const ReceiptError&) {
      ++failed;
    }
  }
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() > 0 ? static_cast<double>(files.size()) / elapsed.count() : 0.0;
}

int bench_flatten(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  auto files = find_xml_files(args[0]);
  if (files.empty()) {
    std::fprintf(stderr, "no receipts under %s\n", args[0].c_str());
    return 1;
  }
  double floor = floor_rate(files);
  std::size_t failed = 0;
  double flatten = flatten_rate(files, failed);
  std::printf("receipts=%zu failed=%zu\n", files.size(), failed);
  std::printf("floor_rate=%.0f flatten_rate=%.0f ratio=%.3f\n", floor, flatten, floor > 0 ? flatten / floor : 0.0);
  return 0;
}

const Registration registration("bench-flatten", "FOLDER", bench_flatten);

}  // namespace
}  // namespace torvelan::probe
