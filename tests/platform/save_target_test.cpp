// The look before a save: each target the save would fail on at its end is refused at once, with
// the text the save itself gives; a link is judged by the file it leads to.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.hpp"
#include "platform/save_target.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/unprivileged_child.hpp"

namespace torvelan {
namespace {

using test::TempDir;

// What check_save_target says of target: empty when it lets it pass.
std::string refusal_of(const std::string& target) {
  // Returns the system_error text when check_save_target refuses; other exception types are not
  // caught and fail the test.
  try {
    files::check_save_target(target);
  } catch (const std::system_error& e) {
    return e.what();
  }
  return "";
}

// What a real save at target fails with.
std::string save_failure_of(const std::string& target) {
  // Tries a real write of "new" at target; its text is compared with refusal_of only for cases
  // whose save is expected to fail.
  try {
    files::atomic_write_file(target, "new");
  } catch (const std::system_error& e) {
    return e.what();
  }
  // A text no system_error gives, so a save that goes through never equals a refusal.
  return "the save went through";
}

// Mode 0500 leaves the owner reading and searching the folder but not writing it; only a user whom
// folder modes bind is stopped, which is why such cases set as_user.
void folder_closed_to_writing(const std::string& folder) {
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0500);
}

// A relative to is resolved from the folder that holds the link, as "shared/out.xlsx" is from the
// temporary folder.
void link(const std::string& to, const std::string& at) { std::filesystem::create_symlink(to, at); }

TEST(SaveTarget, RefusesWhatTheSaveWouldFailOnWithItsText) {
  struct Case {
    const char* label;
    std::function<std::string(const TempDir&)> prepare;  // gives the target
    std::string reason;                                  // empty: the target passes
    bool as_user = false;                                // tried as a user whom folder modes bind
    bool as_the_save = false;                            // the save itself fails with the same text
  };
  const std::vector<Case> cases{
      {"a new file", [](const TempDir& d) { return d.file("out.xlsx"); }, ""},
      {"an earlier file",
       [](const TempDir& d) {
         test::write_file(d.file("out.xlsx"), "earlier");
         return d.file("out.xlsx");
       },
       ""},
      {"a name that fills the folder's limit", [](const TempDir& d) { return d.file(std::string(255, 'n')); }, ""},
      {"a folder",
       [](const TempDir& d) {
         // Empty here; the next case puts a file in it, and both must fail with the same text in
         // check and save.
         std::filesystem::create_directory(d.file("out.xlsx"));
         return d.file("out.xlsx");
       },
       "Is a directory", false, true},
      {"a folder with files in it",
       [](const TempDir& d) {
         test::write_file(d.file("out.xlsx/kept.txt"), "kept");
         return d.file("out.xlsx");
       },
       "Is a directory", false, true},
      {"a name one byte past the folder's limit", [](const TempDir& d) { return d.file(std::string(256, 'n')); },
       "File name too long", false, true},
      {"a missing folder", [](const TempDir& d) { return d.file("missing/out.xlsx"); }, "No such file or directory",
       false, true},
      {"a folder the user cannot write",
       [](const TempDir& d) {
         // The new file would go into the closed folder, so the check must refuse it as the save
         // does.
         folder_closed_to_writing(d.file("locked"));
         return d.file("locked/out.xlsx");
       },
       "Permission denied", true, true},
      {"a link to a file in another folder",
       [](const TempDir& d) {
         test::write_file(d.file("shared/out.xlsx"), "earlier");
         link("shared/out.xlsx", d.file("out.xlsx"));
         return d.file("out.xlsx");
       },
       ""},
      {"a link to a folder",
       [](const TempDir& d) {
         std::filesystem::create_directory(d.file("shared"));
         link("shared", d.file("out.xlsx"));
         return d.file("out.xlsx");
       },
       "Is a directory"},
      {"a link to nothing",
       [](const TempDir& d) {
         link("gone.xlsx", d.file("out.xlsx"));
         return d.file("out.xlsx");
       },
       "No such file or directory"},
      {"a loop of links",
       [](const TempDir& d) {
         // Two links naming each other never reach a file, so resolving a.xlsx ends in the
         // system's loop error.
         link("b.xlsx", d.file("a.xlsx"));
         link("a.xlsx", d.file("b.xlsx"));
         return d.file("a.xlsx");
       },
       "Too many levels of symbolic links"},
      {"a link into a folder the user cannot write",
       [](const TempDir& d) {
         // The link sits in an open folder but leads into the closed one, so the file it reaches
         // decides and the check refuses.
         test::write_file(d.file("locked/out.xlsx"), "earlier");
         folder_closed_to_writing(d.file("locked"));
         link("locked/out.xlsx", d.file("out.xlsx"));
         return d.file("out.xlsx");
       },
       "Permission denied", true},
      {"a link kept in a folder the user cannot write",
       [](const TempDir& d) {
         // The link sits in the closed folder yet leads to a writable one; the check lets it pass,
         // since the folder of the file reached counts, not that of the link.
         test::write_file(d.file("shared/out.xlsx"), "earlier");
         std::filesystem::create_directory(d.file("links"));
         link("../shared/out.xlsx", d.file("links/out.xlsx"));
         // Closed only after the link is made, since creating the link inside needs write access.
         folder_closed_to_writing(d.file("links"));
         return d.file("links/out.xlsx");
       },
       "", true},
  };
  for (const auto& c : cases) {
    // A fresh temporary folder per case, so names such as out.xlsx never meet an earlier case's
    // files.
    TempDir dir;
    const std::string target = c.prepare(dir);
    auto piece = [&]() -> std::string {
      std::string refusal = refusal_of(target);
      // A refusal is expected as the target, a colon and a space, then the system's reason, e.g.
      // ".../out.xlsx: Is a directory".
      std::string wanted = c.reason.empty() ? "" : target + ": " + c.reason;
      if (refusal != wanted) return "refused with \"" + refusal + "\"";
      // Only for cases that set as_the_save: the real save must fail with exactly the check's
      // text; on a mismatch the save runs again to quote it.
      if (c.as_the_save && save_failure_of(target) != refusal)
        return "the save says \"" + save_failure_of(target) + "\"";
      return "";
    };
    // Cases with as_user run piece through the unprivileged-user helper, rooted at the case's
    // folder; the rest run it directly. An empty string means every check held.
    EXPECT_EQ(c.as_user ? test::as_unprivileged_user(dir.path(), piece) : piece(), "") << c.label;
  }
}

}  // namespace
}  // namespace torvelan
