#include "platform/shell.hpp"

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

namespace torvelan::shell {

bool open_with_default_action(const std::string& path, const std::string& opener) {
  char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  // glibc's posix_spawnp reports a failed exec as its own result, so a missing opener is false.
  return ::posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace torvelan::shell
