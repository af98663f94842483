// torvelan-probe bench-flatten FOLDER: the flattener's speed against Expat alone, same receipts.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/flatten.hpp"
#include "engine/receipt_search.hpp"
#include "tools/probe.hpp"
#include "tools/probe_floor.hpp"

namespace torvelan::probe {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_to_flatten(const std::vector<std::string>& files, std::size_t& failed) {
  auto start = Clock::now();
  for (const auto& path : files) {
    try {
      flatten_xml(path);
    } catch (const ReceiptError&) {
      ++failed;
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Blocks of receipts take turns going first, so that load from elsewhere on the machine and the
// warmth of each block's files fall on both measurements alike.
constexpr std::size_t BLOCK = 500;

int bench_flatten(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  auto files = find_xml_files(args[0]);
  if (files.empty()) {
    std::fprintf(stderr, "no receipts under %s\n", args[0].c_str());
    return 1;
  }
  double floor_seconds = 0, flatten_seconds = 0;
  std::size_t failed = 0;
  for (std::size_t first = 0; first < files.size(); first += BLOCK) {
    const auto at = [&files](std::size_t index) { return files.begin() + static_cast<std::ptrdiff_t>(index); };
    std::vector<std::string> block(at(first), at(std::min(files.size(), first + BLOCK)));
    bool floor_first = (first / BLOCK) % 2 == 0;
    if (!floor_first) flatten_seconds += seconds_to_flatten(block, failed);
    floor_seconds += static_cast<double>(block.size()) / floor_rate(block);
    if (floor_first) flatten_seconds += seconds_to_flatten(block, failed);
  }
  double floor = static_cast<double>(files.size()) / floor_seconds;
  double flatten = static_cast<double>(files.size()) / flatten_seconds;
  std::printf("receipts=%zu failed=%zu\n", files.size(), failed);
  std::printf("floor_rate=%.0f flatten_rate=%.0f ratio=%.3f\n", floor, flatten, floor > 0 ? flatten / floor : 0.0);
  return 0;
}

const Registration registration("bench-flatten", "FOLDER", bench_flatten);

}  // namespace
}  // namespace torvelan::probe
