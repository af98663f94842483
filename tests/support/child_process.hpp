// Runs a piece of a test in a child process of its own, for what must not reach the test process
// (a private mount namespace, a user given up for good), and brings back what the piece said.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace torvelan::test {

struct ChildOutcome {
  int exit_status = -1;  // 0 when piece returned, 1 when it threw, -1 when the child died
  std::string said;      // what piece returned, or the message of what it threw
};

// Throws std::runtime_error when no pipe or no child process can be had.
inline ChildOutcome in_child_process(const std::function<std::string()>& piece) {
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error(std::string("no pipe: ") + std::strerror(errno));
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error(std::string("no child process: ") + std::strerror(errno));
  if (child == 0) {
    ::close(channel[0]);
    std::string said;
    int status = 0;
    try {
      said = piece();
    } catch (const std::exception& e) {
      said = e.what();
      status = 1;
    }
    for (std::size_t done = 0; done < said.size();) {
      ssize_t n = ::write(channel[1], said.data() + done, said.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(status);
  }
  ::close(channel[1]);
  ChildOutcome outcome;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    outcome.said.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  return outcome;
}

}  // namespace torvelan::test
