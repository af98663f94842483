// Real keyboard and pointer input through the X server, as a clerk's hands make it (xdotool's fake
// input). The server sends it wherever the pointer and the focus are, so tests that use it run on a
// display of their own.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace torvelan::test {

// Runs xdotool with words on $DISPLAY and waits for it; its exit status, -1 when it did not start.
inline int xdotool(std::vector<std::string> words) {
  words.insert(words.begin(), "/usr/bin/xdotool");
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace torvelan::test
