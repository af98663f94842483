#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/folder_snapshot.hpp"
#include "tests/support/private_mounts.hpp"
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

// A USB stick's FAT stores no mode, owner or group and refuses to be given them: the save goes
// ahead without them, open to no one the file system would not open it to anyway.
TEST(ReplacingFile, SavesOnAFileSystemThatStoresNoModes) {
  struct Case {
    const char* label;
    std::optional<std::string> earlier;  // none: a new name
  };
  const std::vector<Case> cases{{"new name", std::nullopt}, {"replacing", "earlier payroll"}};
  for (const auto& c : cases) {
    TempDir dir;
    const std::string stick = dir.file("stick");
    std::filesystem::create_directory(stick);
    std::string outcome = test::in_private_mounts([&]() -> std::string {
      test::mount_fat(dir.file("stick.img"), stick, 4096);
      const std::string target = stick + "/salida.xlsx";
      if (c.earlier) write_file(target, *c.earlier);
      try {
        files::atomic_write_file(target, "new payroll");
      } catch (const std::system_error& e) {
        return e.what();
      }
      if (read_file(target) != "new payroll") return "the file holds \"" + read_file(target) + "\"";
      if (entries_in(stick) != 1) return "something was left beside the file";
      struct stat saved {};
      if (::stat(target.c_str(), &saved) != 0 || (saved.st_mode & 077) != 0) return "the file is open to others";
      return "";
    });
    EXPECT_EQ(outcome, "") << c.label;
  }
}

std::string link_text(const std::string& link) {
  std::error_code ec;
  auto text = std::filesystem::read_symlink(link, ec);
  return ec ? "<no link>" : text.string();
}

// A save through a link the user made replaces the file it leads to, in that file's own folder, with
// that file's mode, and keeps every link of the way.
TEST(ReplacingFile, SavesThroughALinkAndKeepsIt) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;  // name under the folder -> what it says
  };
  TempDir dir;
  const std::vector<Case> cases{
      {"relative link to another folder", {{"work/salida.xlsx", "../shared/salida.xlsx"}}},
      {"absolute link", {{"work/salida.xlsx", dir.file("shared/salida.xlsx")}}},
      {"chain of links",
       {{"work/salida.xlsx", "step.xlsx"},
        {"work/step.xlsx", "../shared/next.xlsx"},
        {"shared/next.xlsx", "salida.xlsx"}}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir.file("work"));
    std::filesystem::remove_all(dir.file("shared"));
    write_file(dir.file("shared/salida.xlsx"), "earlier");
    ASSERT_EQ(::chmod(dir.file("shared/salida.xlsx").c_str(), 0640), 0);
    std::filesystem::create_directories(dir.file("work"));
    for (const auto& [name, to] : c.links) std::filesystem::create_symlink(to, dir.file(name));

    files::atomic_write_file(dir.file("work/salida.xlsx"), "new");
    for (const auto& [name, to] : c.links) EXPECT_EQ(link_text(dir.file(name)), to) << c.label;
    EXPECT_EQ(read_file(dir.file("shared/salida.xlsx")), "new") << c.label;
    struct stat saved {};
    ASSERT_EQ(::lstat(dir.file("shared/salida.xlsx").c_str(), &saved), 0);
    EXPECT_TRUE(S_ISREG(saved.st_mode)) << c.label;
    EXPECT_EQ(saved.st_mode & 07777, 0640u) << c.label;
    EXPECT_EQ(entries_in(dir.file("work")) + entries_in(dir.file("shared")), c.links.size() + 1) << c.label;
  }
}

// A link that leads to no file fails with the name the user chose and the system's reason, and
// changes nothing.
TEST(ReplacingFile, ALinkThatLeadsToNoFileFails) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"dangling", {{"salida.xlsx", "missing.xlsx"}}, "No such file or directory"},
      {"to a folder", {{"salida.xlsx", "shared"}}, "Is a directory"},
      {"loop", {{"salida.xlsx", "other.xlsx"}, {"other.xlsx", "salida.xlsx"}}, "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("shared/kept.xlsx"), "kept");
    for (const auto& [name, to] : c.links) std::filesystem::create_symlink(to, dir.file(name));
    const std::string target = dir.file("salida.xlsx");
    try {
      files::atomic_write_file(target, "new");
      ADD_FAILURE() << c.label << ": the save went ahead";
    } catch (const std::system_error& e) {
      EXPECT_EQ(std::string(e.what()), target + ": " + c.reason) << c.label;
    }
    for (const auto& [name, to] : c.links) EXPECT_EQ(link_text(dir.file(name)), to) << c.label;
    EXPECT_EQ(entries_in(dir.path()), c.links.size() + 1) << c.label;
    EXPECT_EQ(test::folder_snapshot(dir.file("shared")), (std::map<std::string, std::string>{{"kept.xlsx", "kept"}}))
        << c.label;
  }
}

// From here on, in this process, the umask call ends it: a save must read the mask, never set it.
void forbid_mask_changes() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_umask, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    throw std::runtime_error(std::string("cannot forbid umask: ") + std::strerror(errno));
}

// The file mode mask belongs to the whole process, and other threads may be making files while a
// save runs: a new file takes the mask without the save changing it even for a moment.
TEST(ReplacingFile, ANewFileTakesTheMaskWithoutChangingIt) {
  TempDir dir;
  test::ChildOutcome child = test::in_child_process([&]() -> std::string {
    ::umask(027);
    forbid_mask_changes();
    files::atomic_write_file(dir.file("salida.xlsx"), "new");
    struct stat saved {};
    if (::stat(dir.file("salida.xlsx").c_str(), &saved) != 0) return "no file was saved";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", saved.st_mode & 07777);
    return (saved.st_mode & 07777) == 0640 ? "" : std::string("the new file has mode ") + mode;
  });
  EXPECT_EQ(child.exit_status, 0) << "the save changed the process's file mode mask";
  EXPECT_EQ(child.said, "");
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

void age(const std::string& path, std::time_t seconds) {
  const timespec when{std::time(nullptr) - seconds, 0};
  const timespec times[2] = {when, when};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot age " + path);
}

// Where the system makes no unnamed files (FAT), a save killed on the way leaves its named file with
// part of a payroll behind; a later save in that folder removes it, and nothing that a running save
// may still be writing, nor a file of any other name.
TEST(ReplacingFile, ALaterSaveRemovesWhatAKilledSaveLeft) {
  constexpr std::time_t DAYS = 24L * 60 * 60;
  TempDir dir;
  const std::string stick = dir.file("stick");
  std::filesystem::create_directory(stick);
  std::string outcome = test::in_private_mounts([&]() -> std::string {
    test::mount_fat(dir.file("stick.img"), stick, 4096);
    const std::vector<std::pair<std::string, std::time_t>> left{
        {".torvelan-a1B2c3", 2 * DAYS},     // removed: a killed save's
        {".torvelan-k3m9x2p0", 2 * DAYS},   // removed: killed in its move
        {".torvelan-d4E5f6", 60},           // kept: a save may still be writing it
        {".torvelan-notes.txt", 2 * DAYS},  // kept: not a name of ours
    };
    for (const auto& [name, seconds] : left) {
      write_file(stick + "/" + name, "part of a payroll");
      age(stick + "/" + name, seconds);
    }
    auto before = names_in(stick);
    // A save that runs while the other one saves, untouched for as long as the killed ones.
    files::ReplacingFile running(stick + "/other.xlsx");
    running.write("half");
    std::string running_name;
    for (const auto& name : names_in(stick))
      if (!before.count(name)) running_name = name;
    if (running_name.empty()) return "the running save has a file without a name: no FAT here";
    age(stick + "/" + running_name, 2 * DAYS);

    files::atomic_write_file(stick + "/salida.xlsx", "new");
    const std::set<std::string> expected{"salida.xlsx", ".torvelan-d4E5f6", ".torvelan-notes.txt", running_name};
    if (names_in(stick) != expected) {
      std::string seen;
      for (const auto& name : names_in(stick)) seen += " " + name;
      return "the folder holds" + seen;
    }
    running.commit();
    return read_file(stick + "/other.xlsx") == "half" ? "" : "the running save lost its file";
  });
  EXPECT_EQ(outcome, "");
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
