// Start-up as a whole, in a child process: how the process ends in each case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/background.hpp"
#include "tests/support/test_paths.hpp"
#include "ui/startup.hpp"

namespace torvelan::test {
namespace {

// Touched by a background thread until the very end: freeing it at exit would crash the process.
std::vector<std::string> busy_thread_data;

// Child processes: each runs the whole program with an update check of its own.
TEST(StartUpChild, DISABLED_ClosedWhileABackgroundThreadRuns) {
  run_program([](const RootWindow& root) {
    // Like a generation: it works and reports for ever, also once the window is gone.
    start_background([&poster = root.poster] {
      for (unsigned long i = 0;; ++i) {
        busy_thread_data.push_back(std::to_string(i));
        if (busy_thread_data.size() > 100) busy_thread_data.clear();
        if (i % 1000 == 0) poster.post(0, [] {});
      }
    });
    // As the close button does.
    root.poster.post(0, [&tk = root.tk] { tk.call({"destroy", "."}); });
  });
}

TEST(StartUpChild, DISABLED_UpdateCheckFailsToStart) {
  run_program([](const RootWindow&) { throw std::runtime_error("no thread"); });
}

CommandResult run_child(const char* name) {
  return run_command({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                      std::string("--gtest_filter=StartUpChild.DISABLED_") + name});
}

TEST(StartUp, EndsWithStatusZeroOnCloseAndOneWhenStartingFails) {
  const struct {
    const char* child;
    int status;
  } cases[] = {{"ClosedWhileABackgroundThreadRuns", 0}, {"UpdateCheckFailsToStart", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    EXPECT_EQ(run_child(c.child).status, c.status);
  }
}

TEST(StartUp, TheProgramWithoutADisplayEndsWithStatusOneAndShowsNothing) {
  const char* display = std::getenv("DISPLAY");
  const std::optional<std::string> saved = display ? std::optional<std::string>(display) : std::nullopt;
  unsetenv("DISPLAY");
  const CommandResult result = run_command({binary_dir() + "/ui/torvelan"});
  if (saved) setenv("DISPLAY", saved->c_str(), 1);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace torvelan::test
