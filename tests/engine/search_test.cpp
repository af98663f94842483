/*
 * Tests find_xml_files. It returns every entry below a folder whose name ends in ".xml" in any
 * letter case, and that includes folders. expected_walk rebuilds the expected order from the same
 * directory listings, so the tests hold whatever order the filesystem lists entries in. Other
 * cases cover links to folders, missing or unreadable folders, and joining a path that has a
 * trailing slash. The unreadable case runs the search as an unprivileged user because root ignores
 * folder modes.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/receipt_search.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/unprivileged_child.hpp"

namespace torvelan {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Only the last four characters count. So ".xml" and "b.XML" match, "e.xml.bak" and "gxml" do not,
// and a name shorter than four characters never matches.
bool named_like_a_receipt(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  // The lambda takes unsigned char because std::tolower on a negative char is undefined, and
  // non-ASCII bytes would give negative values.
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".xml";
}

// The walk stated recursively, over listings read here: a folder's subfolders give their matches
// in listing order, then each subfolder's own walk follows, the last-listed first.
void expected_walk_below(const fs::path& folder, std::vector<std::string>& out) {
  std::vector<fs::path> subfolders;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // is_directory follows links, so the is_symlink check is what keeps a linked folder from being
    // collected and entered.
    if (!entry.is_directory() || entry.is_symlink()) continue;
    subfolders.push_back(entry.path());
    // A subfolder's direct matches are added here, before any recursion. Its deeper levels wait
    // for the loop below.
    for (const auto& inner : fs::directory_iterator(entry.path())) {
      if (named_like_a_receipt(inner.path().filename())) out.push_back(inner.path().string());
    }
  }
  // For example, with s1 then s2 listed, the walk below s2 runs before the walk below s1.
  for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) expected_walk_below(*it, out);
}

std::vector<std::string> expected_walk(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (named_like_a_receipt(entry.path().filename())) out.push_back(entry.path().string());
  }
  // The top folder's own entries are added first. expected_walk_below only looks inside
  // subfolders, so each path is added once.
  expected_walk_below(folder, out);
  return out;
}

TEST(FindXmlFiles, MatchesByTheEndOfTheNameInAnyCase) {
  TempDir dir;
  for (const char* name : {"a.xml", "b.XML", "c.Xml", "d.txt", "e.xml.bak", "f.xmlx", ".xml", "xml", "gxml"}) {
    write_file(dir.file(name), "");
  }
  EXPECT_THAT(find_xml_files(dir.path()),
              UnorderedElementsAre(dir.file("a.xml"), dir.file("b.XML"), dir.file("c.Xml"), dir.file(".xml")));
}

TEST(FindXmlFiles, ASubfolderIsExaminedAfterItsSiblingsMatches) {
  TempDir dir;
  for (const char* name : {"a.xml", "b.XML", "s1/c.xml", "s1/d/e.xml", "s2/f.xml"}) write_file(dir.file(name), "");
  std::vector<std::string> found = find_xml_files(dir.path());
  // Here the order is a.xml and b.XML, then s1/c.xml and s2/f.xml. The walk below s2 adds nothing,
  // and the walk below s1 adds d/e.xml.
  EXPECT_EQ(found, expected_walk(dir.path()));
  ASSERT_THAT(found, UnorderedElementsAre(dir.file("a.xml"), dir.file("b.XML"), dir.file("s1/c.xml"),
                                          dir.file("s2/f.xml"), dir.file("s1/d/e.xml")));
  // Whatever the listing order: the top folder's own first, and the deeper e.xml after both
  // subfolders' matches, which a plain depth-first walk would not give.
  EXPECT_THAT(std::vector<std::string>(found.begin(), found.begin() + 2),
              UnorderedElementsAre(dir.file("a.xml"), dir.file("b.XML")));
  EXPECT_EQ(found.back(), dir.file("s1/d/e.xml"));
}

TEST(FindXmlFiles, KeepsTheWalkOrderInAWideDeepTree) {
  TempDir dir;
  for (int a = 0; a < 4; ++a) {
    // Odd values of a give folders named d1.xml and d3.xml. The count is 4×3×2 files in the
    // middles, plus 4 top files, root.xml and those two folders: 31 in all. note.txt never
    // matches.
    std::string top = std::string("d").append(std::to_string(a)) + (a % 2 ? ".xml" : "");
    for (int b = 0; b < 3; ++b) {
      std::string middle = top + "/m" + std::to_string(b);
      write_file(dir.file(middle + "/r" + std::to_string(b) + ".xml"), "");
      write_file(dir.file(middle + "/deep/x" + std::to_string(a) + ".XML"), "");
      write_file(dir.file(middle + "/note.txt"), "");
    }
    write_file(dir.file(top + "/top" + std::to_string(a) + ".xml"), "");
  }
  write_file(dir.file("root.xml"), "");
  std::vector<std::string> found = find_xml_files(dir.path());
  EXPECT_EQ(found.size(), 4u * 3 * 2 + 4 + 1 + 2);  // the two folders named *.xml count too
  EXPECT_EQ(found, expected_walk(dir.path()));
}

TEST(FindXmlFiles, AFolderNamedLikeAReceiptIsListedAndEntered) {
  TempDir dir;
  write_file(dir.file("old.xml/inner.xml"), "");
  // The match is in order: the folder itself comes first, then the file inside it.
  EXPECT_THAT(find_xml_files(dir.path()), ElementsAre(dir.file("old.xml"), dir.file("old.xml/inner.xml")));
}

TEST(FindXmlFiles, ALinkToAFolderIsListedButNotEntered) {
  TempDir dir;
  write_file(dir.file("real/r.xml"), "");
  fs::create_directory_symlink(dir.file("real"), dir.file("link.xml"));
  fs::create_directory_symlink(dir.file("real"), dir.file("plain"));
  EXPECT_THAT(find_xml_files(dir.path()), UnorderedElementsAre(dir.file("link.xml"), dir.file("real/r.xml")));
}

// What the walk finds as a user whom folder modes bind: root reads every folder.
std::vector<std::string> found_by_an_unprivileged_user(const std::string& folder) {
  // The search's results come back as a single string with one path per line, which is then split
  // again.
  std::istringstream listing(test::as_unprivileged_user(folder, [&]() {
    std::string lines;
    for (const auto& file : find_xml_files(folder)) lines += file + '\n';
    return lines;
  }));
  std::vector<std::string> found;
  for (std::string line; std::getline(listing, line);) found.push_back(line);
  return found;
}

TEST(FindXmlFiles, UnreadableOrMissingFoldersAddNothing) {
  EXPECT_THAT(find_xml_files("/nonexistent/torvelan"), ElementsAre());
  TempDir dir;
  EXPECT_THAT(find_xml_files(dir.path()), ElementsAre());
  write_file(dir.file("a.xml"), "");
  EXPECT_THAT(find_xml_files(dir.file("a.xml")), ElementsAre());  // a file is no folder
  write_file(dir.file("closed/hidden.xml"), "");
  write_file(dir.file("open/seen.xml"), "");
  ::chmod(dir.file("closed").c_str(), 0);
  EXPECT_THAT(found_by_an_unprivileged_user(dir.path()),
              UnorderedElementsAre(dir.file("a.xml"), dir.file("open/seen.xml")));
}

TEST(FindXmlFiles, JoinsWithOneSeparator) {
  TempDir dir;
  write_file(dir.file("s/a.xml"), "");
  // The trailing slash is not doubled in the paths returned.
  EXPECT_THAT(find_xml_files(dir.path() + "/"), ElementsAre(dir.path() + "/s/a.xml"));
}

}  // namespace
}  // namespace torvelan
