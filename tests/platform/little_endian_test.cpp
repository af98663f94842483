/*
 * Checks that little_endian builds a number from up to eight bytes, the first byte lowest; an
 * empty string gives 0.
 */
#include "platform/little_endian.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace torvelan {
namespace {

TEST(LittleEndian, ReadsTheLowByteFirstWithoutSignExtension) {
  const struct {
    std::string bytes;
    std::uint64_t value;
  } cases[] = {
      {"", 0},
      {"\x01", 1},
      {std::string("\x00\x01", 2), 0x100},
      {"\x34\x12", 0x1234},
      {"\xff\xff", 0xFFFF},
      {std::string("\x80\x00\x00\x80", 4), 0x80000080},
      {"\x01\x02\x03\x04\x05\x06\x07\x08", 0x0807060504030201},
      {"\xff\xff\xff\xff\xff\xff\xff\xff", UINT64_MAX},
  };
  // The case 80 00 00 80 must give 0x80000080: a byte of 0x80 or more adds its value unsigned.
  for (const auto& c : cases) EXPECT_EQ(little_endian(c.bytes), c.value) << c.bytes.size() << " bytes";
}

}  // namespace
}  // namespace torvelan
