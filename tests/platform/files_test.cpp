#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/unprivileged_child.hpp"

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
  TempDir dir;
  write_file(dir.file("t.json"), "old");
  ::chmod(dir.path().c_str(), 0500);
  // Root writes through folder modes, so the write is tried as a user they bind.
  std::string thrown = test::as_unprivileged_user(dir.path(), [&]() -> std::string {
    try {
      files::atomic_write_file(dir.file("t.json"), "new");
    } catch (const std::system_error&) {
      return "std::system_error";
    }
    return "nothing";
  });
  EXPECT_EQ(thrown, "std::system_error");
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

// A replaced file keeps who may read it (payroll data); a new one is made as any saved file.
TEST(ReplacingFile, TheReplacedFileKeepsItsModeAndOwner) {
  struct Case {
    const char* label;
    std::optional<mode_t> earlier_mode;  // none: no earlier file
    bool other_owner;                    // the earlier file belongs to another user and group
  };
  const std::vector<Case> cases{{"private", 0600, false},
                                {"group readable", 0640, false},
                                {"read-only", 0444, false},
                                {"another owner", 0640, true},
                                {"new file", std::nullopt, false}};
  if (::geteuid() != 0) FAIL() << "giving a file to another owner needs root; this test must run as root";
  for (const auto& c : cases) {
    TempDir dir;
    std::string target = dir.file("out.xlsx");
    if (c.earlier_mode) {
      write_file(target, "earlier");
      ASSERT_EQ(::chmod(target.c_str(), *c.earlier_mode), 0);
      if (c.other_owner) {
        ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
      }
    }
    struct stat before {};
    ::stat(target.c_str(), &before);
    files::atomic_write_file(target, "new");
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(after.st_mode & 07777, c.earlier_mode ? *c.earlier_mode : 0666 & ~mask) << c.label;
    if (c.earlier_mode) {
      EXPECT_EQ(after.st_uid, before.st_uid) << c.label;
      EXPECT_EQ(after.st_gid, before.st_gid) << c.label;
    }
  }
}

// The failure names the file the user chose with the system's reason, never a temporary name.
TEST(AtomicWrite, AFailureNamesTheChosenFile) {
  struct Case {
    std::string target;
    std::string reason;
  };
  TempDir dir;
  const std::vector<Case> cases{
      {"/proc/x.json", ""},
      {dir.file("missing/x.json"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    try {
      files::atomic_write_file(c.target, "{}");
      ADD_FAILURE() << c.target << " was written";
    } catch (const std::system_error& e) {
      std::string what = e.what();
      EXPECT_EQ(what.rfind(c.target + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

// A target name that fits its folder's limit leaves room for the temporary name of the move.
TEST(AtomicWrite, NamesUpToTheFolderLimitSave) {
  TempDir dir;
  std::string target = dir.file(std::string(255, 'n'));
  write_file(target, "old");
  files::atomic_write_file(target, "new");
  EXPECT_EQ(read_file(target), "new");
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
