// The window icon: the first existing candidate beside the program, or none; a refused one is the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ico_reader.hpp"
#include "tests/ui/window_fixture.hpp"

namespace torvelan::test {
namespace {

std::string shipped_icon() { return read_file(source_dir() + "/assets/logo/torvelan.ico"); }

// An icon whose one directory entry holds png.
std::string icon_with(const std::string& png) {
  const auto le32 = [](std::size_t v) {
    return std::string{char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
  };
  return std::string("\0\0\1\0\1\0", 6) + std::string("\x10\x10\0\0\1\0\x20\0", 8) + le32(png.size()) + le32(22) + png;
}

// Only the first image of the shipped icon, to tell the two candidates apart.
std::string one_image_icon() { return icon_with(std::string(ico::png_images(shipped_icon()).at(0))); }

enum class Entry { none, shipped, one_image, damaged, broken_png, folder };

void make(const std::string& path, Entry entry) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  switch (entry) {
    case Entry::none:
      return;
    case Entry::shipped:
      return write_file(path, shipped_icon());
    case Entry::one_image:
      return write_file(path, one_image_icon());
    case Entry::damaged:
      return write_file(path, "not an icon at all");
    case Entry::broken_png:
      return write_file(path, icon_with(std::string("\x89PNG\r\n\x1a\n", 8) + "garbage"));
    case Entry::folder:
      std::filesystem::create_directories(path);
      return;
  }
}

TEST(WindowIcon, TheFirstExistingCandidateDecidesAlone) {
  const struct {
    const char* what;
    Entry in_assets;
    Entry beside;
    int images;  // images handed to the window manager; 0: the default icon stays
  } cases[] = {
      {"no icon anywhere", Entry::none, Entry::none, 0},
      {"both valid: assets wins", Entry::shipped, Entry::one_image, 7},
      {"only beside the program", Entry::none, Entry::one_image, 1},
      {"damaged in assets, valid beside", Entry::damaged, Entry::one_image, 0},
      {"folder in assets, valid beside", Entry::folder, Entry::one_image, 0},
      {"broken image in assets", Entry::broken_png, Entry::none, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string>* wm_calls = nullptr;
    Window window(false, [&](Window& w) {
      make(w.program.file("assets/logo/torvelan.ico"), c.in_assets);
      make(w.program.file("torvelan.ico"), c.beside);
      wm_calls = &w.record_calls_of("wm");
    });
    std::vector<std::string> icon_calls;
    for (const std::string& call : *wm_calls)
      if (call.starts_with("icon")) icon_calls.push_back(call);
    if (c.images == 0) {
      EXPECT_TRUE(icon_calls.empty()) << icon_calls.front();
      continue;
    }
    ASSERT_EQ(icon_calls.size(), 1u);
    const std::vector<std::string> words = window.tk.call_list({"lrange", icon_calls[0], 0, "end"});
    ASSERT_EQ(words.size(), static_cast<std::size_t>(2 + c.images));
    EXPECT_EQ(words[0], "iconphoto");
    EXPECT_EQ(words[1], ".");  // the root window alone, not -default
    EXPECT_EQ(window.call({"image", "width", words[2]}), "16");
  }
}

}  // namespace
}  // namespace torvelan::test
