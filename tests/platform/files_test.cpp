#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/files.hpp"
#include "support/test_paths.hpp"

namespace torvelan {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

std::size_t entries_in(const std::string& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicWrite, ReplacesAnExistingFileAndLeavesNothingBeside) {
  TempDir dir;
  write_file(dir.file("t.json"), "old");
  files::atomic_write_file(dir.file("t.json"), "new text");
  EXPECT_EQ(read_file(dir.file("t.json")), "new text");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(AtomicWrite, AnUnwritableFolderFailsAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through folder permissions";
  TempDir dir;
  write_file(dir.file("t.json"), "old");
  ::chmod(dir.path().c_str(), 0500);
  EXPECT_THROW(files::atomic_write_file(dir.file("t.json"), "new"), std::system_error);
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(read_file(dir.file("t.json")), "old");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(ReplacingFile, AFailedMoveRemovesTheTemporaryFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("target"));
  write_file(dir.file("target/inside"), "x");  // a non-empty folder cannot be replaced by a file
  {
    files::ReplacingFile file(dir.file("target"));
    file.write("data");
    EXPECT_THROW(file.commit(), std::system_error);
  }
  EXPECT_EQ(entries_in(dir.path()), 1u);
  EXPECT_TRUE(files::is_existing_folder(dir.file("target")));
}

TEST(ReplacingFile, AbandonedBeforeCommitLeavesTheTargetUntouched) {
  TempDir dir;
  write_file(dir.file("out.xlsx"), "previous");
  {
    files::ReplacingFile file(dir.file("out.xlsx"));
    file.write("half");
  }
  EXPECT_EQ(read_file(dir.file("out.xlsx")), "previous");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(PrivateFolder, IsNewAndOpenToTheUserOnly) {
  TempDir dir;
  std::string a = files::make_private_folder(dir.path(), "torvelan_update_");
  std::string b = files::make_private_folder(dir.path(), "torvelan_update_");
  EXPECT_NE(a, b);
  EXPECT_EQ(std::filesystem::path(a).filename().string().rfind("torvelan_update_", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Paths, JoinAddsOneSeparatorOnly) {
  EXPECT_EQ(files::join("a", "b.xml"), "a/b.xml");
  EXPECT_EQ(files::join("a/", "b.xml"), "a/b.xml");
  EXPECT_EQ(files::join("", "b.xml"), "b.xml");
  EXPECT_TRUE(files::is_existing_folder(files::program_folder()));
  EXPECT_FALSE(files::is_existing_file(files::program_folder()));
}

}  // namespace
}  // namespace torvelan
