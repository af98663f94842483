// The icon reader finds the PNG images of an .ico and never reads outside the bytes it is given.
#include <gtest/gtest.h>

#include <string>

#include "platform/ico_reader.hpp"
#include "tests/support/test_paths.hpp"

namespace torvelan::ico {
namespace {

// A PNG image body: the eight-byte PNG signature and four more bytes, twelve in all, so entries
// give its size as PNG.size().
const std::string PNG("\x89PNG\r\n\x1a\nrest", 12);

// Writes value as width bytes, lowest first; bits past width * 8 are dropped, so le(0x1234, 2)
// gives 0x34 then 0x12.
std::string le(std::size_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xff));
  return bytes;
}

// The six-byte directory header: two zero bytes, the type (1 for an icon, 2 for a cursor) and the
// number of entries.
std::string header(std::size_t count, std::size_t type = 1) { return le(0, 2) + le(type, 2) + le(count, 2); }
// One sixteen-byte directory entry: eight filler bytes, then the image's size and its offset from
// the start of the file, four bytes each. With one entry the first image starts at 6 + 16 = 22;
// with two, at 38.
std::string entry(std::size_t size, std::size_t offset) { return std::string(8, '\x10') + le(size, 4) + le(offset, 4); }

TEST(IcoReader, KeepsPngEntriesInsideTheFileAndSkipsTheRest) {
  const std::string dib("\x28\0\0\0bitmap", 10);
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> images;
  } cases[] = {
      {"empty", "", {}},
      {"short header", std::string("\0\0\1", 3), {}},
      {"a cursor, not an icon", header(1, 2) + entry(PNG.size(), 22) + PNG, {}},
      {"directory longer than the file", header(3) + entry(PNG.size(), 22), {}},
      {"one png", header(1) + entry(PNG.size(), 22) + PNG, {PNG}},
      {"bitmap entry skipped", header(2) + entry(dib.size(), 38) + entry(PNG.size(), 48) + dib + PNG, {PNG}},
      {"entry past the end", header(1) + entry(PNG.size(), 23) + PNG, {}},
      {"size wrapping around", header(1) + entry(0xffffffff, 22) + PNG, {}},
      {"offset far away", header(1) + entry(4, 0xfffffff0) + PNG, {}},
      {"zero images", header(0), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Compared as strings, so a match checks the bytes of each image found.
    const std::vector<std::string_view> found = png_images(c.bytes);
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.end()), c.images);
  }
}

// Reads the icon kept in the source tree and expects seven PNG entries in it.
TEST(IcoReader, TheShippedIconHoldsSevenPngSizes) {
  const std::string icon = test::read_file(test::source_dir() + "/assets/logo/torvelan.ico");
  EXPECT_EQ(png_images(icon).size(), 7u);
}

}  // namespace
}  // namespace torvelan::ico
