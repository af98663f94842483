// File-size limits for tests: within the test process (a full disk that root cannot bypass), or on a
// program started as a child, as a shell with `ulimit -f` starts it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_paths.hpp"

extern char** environ;

namespace torvelan::test {

// Makes writes beyond a size fail (EFBIG) while it lives. The test process ignores the signal that
// would otherwise end it; the code under test is not what ignores it here.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

struct LimitedEnd {
  int exit_status = -1;  // -1 when a signal ended it
  int signal = 0;        // the signal that ended it, or 0
  std::string out;       // its standard output
};

// A program run directly (no shell) as a child whose writes past limit bytes raise SIGXFSZ, left at
// its default, which ends a process that does not ignore it. added_environment: "NAME=value" lines
// on top of the test's environment. Ended with SIGKILL if it still runs when this goes.
class LimitedChild {
 public:
  LimitedChild(const std::vector<std::string>& argv, rlim_t limit,
               const std::vector<std::string>& added_environment = {}) {
    require_program(argv.at(0));
    std::vector<std::string> environment(added_environment);
    for (char** line = environ; *line != nullptr; ++line) environment.emplace_back(*line);
    std::vector<char*> args;
    std::vector<char*> env;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    env.push_back(nullptr);
    int channel[2];
    if (::pipe(channel) != 0) throw std::runtime_error("no pipe for " + argv[0]);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("no child process for " + argv[0]);
    if (pid_ == 0) {
      ::dup2(channel[1], 1);
      ::close(channel[0]);
      ::close(channel[1]);
      const rlimit lowered{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &lowered);
      std::signal(SIGXFSZ, SIG_DFL);
      sigset_t xfsz;
      sigemptyset(&xfsz);
      sigaddset(&xfsz, SIGXFSZ);
      ::sigprocmask(SIG_UNBLOCK, &xfsz, nullptr);
      ::execve(args[0], args.data(), env.data());
      ::_exit(127);
    }
    ::close(channel[1]);
    out_ = channel[0];
  }
  ~LimitedChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  LimitedChild(const LimitedChild&) = delete;
  LimitedChild& operator=(const LimitedChild&) = delete;

  pid_t pid() const { return pid_; }

  // Reads its output to the end and waits for it to end.
  LimitedEnd wait() {
    LimitedEnd end;
    char buffer[65536];
    for (ssize_t n; (n = ::read(out_, buffer, sizeof buffer)) > 0;) end.out.append(buffer, static_cast<std::size_t>(n));
    ::close(out_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
  }

  // Ends it (SIGKILL) and waits.
  LimitedEnd kill() {
    ::kill(pid_, SIGKILL);
    return wait();
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace torvelan::test
