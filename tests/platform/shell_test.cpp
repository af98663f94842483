#include "platform/shell.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/test_paths.hpp"

namespace torvelan::shell {
namespace {

// Waits for a file the started program writes; the opener is not waited for by design.
std::string wait_for_file(const std::string& path) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string text = test::read_file(path);
    if (text.ends_with("\n")) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

TEST(Shell, HandsThePathToTheOpenerAsOneArgumentWithoutAShell) {
  test::TempDir folder;
  std::string record = folder.file("argv");
  std::string opener = folder.file("opener");
  // Records each argument on a line of its own.
  test::write_file(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > '" + record +
                               ".tmp'; echo >> '" + record + ".tmp'; mv '" + record + ".tmp' '" + record + "'\n");
  ::chmod(opener.c_str(), 0700);
  std::string path = folder.file("Zeravudi Vedud; $(touch hacked) `id` 'x'.exe");
  ASSERT_TRUE(open_with_default_action(path, opener));
  EXPECT_EQ(wait_for_file(record), path + "|\n");
  EXPECT_FALSE(std::ifstream(folder.file("hacked")).good());
}

TEST(Shell, MissingOpenerIsReportedAsFalse) {
  test::TempDir folder;
  EXPECT_FALSE(open_with_default_action("/tmp/x.exe", folder.file("no-such-opener")));
  EXPECT_FALSE(open_with_default_action("/tmp/x.exe", "torvelan-no-such-opener"));
}

}  // namespace
}  // namespace torvelan::shell
