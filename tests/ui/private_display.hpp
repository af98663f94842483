// An X server of the test's own, for tests that act on or read back what the server shows: on the
// shared display, windows of tests running beside them sit at the same place.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace torvelan::test {

class PrivateDisplay {
 public:
  PrivateDisplay() {
    if (const char* display = std::getenv("DISPLAY")) shared_ = display;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return;
    std::vector<std::string> argv{"/usr/bin/Xvfb", "-displayfd", std::to_string(pipe_ends[1]),
                                  "-screen",       "0",          "1600x1000x24",
                                  "-nolisten",     "tcp"};
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    // Not the test's output: a test program read through a pipe, that ends without closing its
    // display, would otherwise be waited for as long as the server lives.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    std::string number;
    char c;
    while (started && read(pipe_ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_ends[0]);
    if (!started) pid_ = -1;
    if (number.empty()) return;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
  }
  ~PrivateDisplay() {
    if (!shared_.empty()) setenv("DISPLAY", shared_.c_str(), 1);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  const std::string& name() const { return name_; }  // empty when /usr/bin/Xvfb did not start

 private:
  std::string shared_;
  std::string name_;
  pid_t pid_ = -1;
};

}  // namespace torvelan::test
