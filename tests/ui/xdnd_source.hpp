// A real drag source: the files are dropped on a widget of the window through the X server, as a
// file manager drops them, while the window goes on handling its events.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/private_display.hpp"
#include "tk/interp.hpp"

extern char** environ;

namespace torvelan::test {

// file:// address of a path, every byte outside the unreserved set escaped.
inline std::string file_uri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

struct DragOutcome {
  int status = -1;  // the drag source's exit status: 0 when the target finished the drop
  std::string out;  // what the target answered, as the drag source saw it
};

// Drops paths at the middle of widget. The drag source waits for the window's answers, so the
// window's events are handled here until it has ended.
inline DragOutcome drop_files(tk::Interp& tk, const std::string& widget, const std::vector<std::string>& paths) {
  tk.call({"update"});
  const int x = std::stoi(tk.call({"winfo", "rootx", widget})) + std::stoi(tk.call({"winfo", "width", widget})) / 2;
  const int y = std::stoi(tk.call({"winfo", "rooty", widget})) + std::stoi(tk.call({"winfo", "height", widget})) / 2;
  std::string uris;
  for (const std::string& path : paths) uris += file_uri(path) + "\r\n";
  std::vector<std::string> argv{TORVELAN_XDND_DROP, std::to_string(x), std::to_string(y), uris};
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);

  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  DragOutcome outcome;
  if (spawned != 0) {
    close(pipe_ends[0]);
    outcome.out = "cannot start " + argv[0];
    return outcome;
  }
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    tk.call({"update"});
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  tk.call({"update"});
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    outcome.out.append(buffer, static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace torvelan::test
