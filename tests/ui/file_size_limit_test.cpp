// The program and the probe started under a file-size limit (ulimit -f), as a shell starts them: a
// write past the limit must fail and be reported, never end the process.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/file_size_limit.hpp"
#include "tests/support/folder_snapshot.hpp"
#include "tests/support/test_paths.hpp"

namespace torvelan::test {
namespace {

constexpr rlim_t LIMIT = 8UL * 1024;

TEST(UnderAFileSizeLimit, TheProbesRunFailsWithTheReasonAndKeepsTheEarlierFile) {
  TempDir dir;
  const std::string gen = dir.file("gen");
  ASSERT_EQ(run_command({"/usr/bin/python3", shared_dir() + "/tools/gen_receipts.py", gen, "--count", "1000"}).status,
            0);
  write_file(gen + "/salida.xlsx", "an earlier workbook\n");
  const auto before = folder_snapshot(gen);

  LimitedChild probe({binary_dir() + "/tools/torvelan-probe", "generate", gen + "/layout.xlsx", gen + "/xml",
                      gen + "/template.json", "salida"},
                     LIMIT);
  const LimitedEnd end = probe.wait();
  EXPECT_EQ(end.signal, 0) << "the probe was ended by signal " << end.signal;
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_NE(end.out.find("\"message\":\"" + gen + "/salida.xlsx: File too large\""), std::string::npos) << end.out;
  EXPECT_EQ(folder_snapshot(gen), before);
}

// Whether the process ignores SIGXFSZ, as its /proc status says; nullopt once it has ended.
std::optional<bool> ignores_file_size_signal(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  bool ignores = false;
  bool running = false;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("State:", 0) == 0) running = line.find('Z') == std::string::npos;
    if (line.rfind("SigIgn:", 0) == 0) ignores = (std::stoull(line.substr(7), nullptr, 16) >> (SIGXFSZ - 1)) & 1;
  }
  if (!running) return std::nullopt;
  return ignores;
}

// The window's generation writes as the probe's does; the program has to have the signal ignored
// from its start, since nothing it inherits does it.
TEST(UnderAFileSizeLimit, TheProgramDoesNotEndAtALimit) {
  if (std::getenv("DISPLAY") == nullptr) FAIL() << "the program needs a display (run the tests under xvfb-run)";
  LimitedChild program({binary_dir() + "/ui/torvelan"}, LIMIT, {"VOVEDURO_DAV_IZU="});
  std::optional<bool> ignores = false;
  for (int tries = 0; tries < 200 && ignores == false; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ignores = ignores_file_size_signal(program.pid());
  }
  const LimitedEnd end = program.kill();
  ASSERT_TRUE(ignores.has_value()) << "the program ended by itself: status " << end.exit_status << ", signal "
                                   << end.signal;
  EXPECT_TRUE(*ignores) << "a write past the limit would end the program without a report";
}

}  // namespace
}  // namespace torvelan::test
