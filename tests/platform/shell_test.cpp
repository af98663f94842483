/*
 * Checks that open_with_default_action starts the given opener with the path as one argument, and
 * returns false when the opener cannot be found.
 */
#include "platform/shell.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/recording_opener.hpp"

namespace torvelan::shell {
namespace {

TEST(Shell, HandsThePathToTheOpenerAsOneArgumentWithoutAShell) {
  test::TempDir folder;
  std::string record = folder.file("argv");
  std::string opener = test::recording_opener(folder.path(), record);
  // The name holds a semicolon, $(...), backquotes and quotes; if a shell parsed it, a file named
  // hacked would appear in the folder.
  std::string path = folder.file("Zeravudi Vedud; $(touch hacked) `id` 'x'.exe");
  ASSERT_TRUE(open_with_default_action(path, opener));
  // The path and one newline in the record show it arrived unsplit.
  EXPECT_EQ(test::wait_for_record(record), path + "\n");
  EXPECT_FALSE(std::ifstream(folder.file("hacked")).good());
}

TEST(Shell, MissingOpenerIsReportedAsFalse) {
  test::TempDir folder;
  EXPECT_FALSE(open_with_default_action("/tmp/x.exe", folder.file("no-such-opener")));
  EXPECT_FALSE(open_with_default_action("/tmp/x.exe", "torvelan-no-such-opener"));
}

}  // namespace
}  // namespace torvelan::shell
