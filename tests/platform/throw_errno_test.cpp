#include "platform/throw_errno.hpp"

#include <cerrno>
#include <functional>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace torvelan {
namespace {

// The text is what the user reads in the error box: the name first, then the system's reason.
TEST(ThrowErrno, NamesWhatFailedThenTheSystemsReason) {
  const struct {
    std::function<void()> fail;
    int error;
    std::string what;
  } cases[] = {
      {[] { throw_errno(ENOENT, "/tmp/años/x.xlsx"); }, ENOENT, "/tmp/años/x.xlsx: No such file or directory"},
      {[] {
         errno = EACCES;
         throw_errno("carpeta");
       },
       EACCES, "carpeta: Permission denied"},
  };
  for (const auto& c : cases) {
    try {
      c.fail();
      ADD_FAILURE() << "nothing thrown for " << c.what;
    } catch (const std::system_error& e) {
      EXPECT_EQ(std::string(e.what()), c.what);
      EXPECT_EQ(e.code().value(), c.error);
    }
  }
}

}  // namespace
}  // namespace torvelan
