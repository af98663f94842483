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

  // What the target said when it finished: "finished flags 0x2 action XdndActionCopy", or empty.
  std::string finished() const {
    const std::size_t at = out.find("finished flags");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  }
};

struct DragOptions {
  int wait_ms = 5000;   // how long the source waits for each answer before it gives up and goes
  bool vanish = false;  // Enter, Position and Drop sent at once, and the source gone before any answer
};

// The root-window coordinates of the middle of widget, once it is laid out.
struct DropPoint {
  int x;
  int y;
};
inline DropPoint middle_of(tk::Interp& tk, const std::string& widget) {
  tk.call({"update"});
  return {std::stoi(tk.call({"winfo", "rootx", widget})) + std::stoi(tk.call({"winfo", "width", widget})) / 2,
          std::stoi(tk.call({"winfo", "rooty", widget})) + std::stoi(tk.call({"winfo", "height", widget})) / 2};
}

// The text/uri-list a file manager serves for paths.
inline std::string uri_list(const std::vector<std::string>& paths) {
  std::string uris;
  for (const std::string& path : paths) uris += file_uri(path) + "\r\n";
  return uris;
}

// A drag source program, started at once. It runs beside the window: the window must handle its
// events for the drop to go on.
class DragSource {
 public:
  // Our own drag source, dropping paths at the middle of widget.
  DragSource(tk::Interp& tk, const std::string& widget, const std::vector<std::string>& paths,
             const DragOptions& options = {})
      : DragSource(own_source_words(middle_of(tk, widget), paths, options)) {}

  // argv[0] run with the rest of argv as its arguments; what it prints is its outcome's text.
  explicit DragSource(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);

    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
      outcome_.out = "no pipe";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    const int spawned = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    out_ = pipe_ends[0];
    if (spawned != 0) {
      pid_ = -1;
      outcome_.out = "cannot start " + argv[0];
    }
  }
  ~DragSource() {
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  DragSource(const DragSource&) = delete;
  DragSource& operator=(const DragSource&) = delete;

  // True until the source has ended (its window is gone then).
  bool running() {
    if (pid_ < 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    outcome_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
  }

  // Handles the window's events until the source has ended.
  DragOutcome finish(tk::Interp& tk) {
    while (running()) {
      tk.call({"update"});
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    tk.call({"update"});
    return collect();
  }

  // Waits for the source to end without handling the window's events: what the window answers
  // reaches a source that is gone.
  DragOutcome finish_unanswered() {
    while (running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return collect();
  }

 private:
  DragOutcome collect() {
    char buffer[4096];
    for (ssize_t n; out_ >= 0 && (n = read(out_, buffer, sizeof buffer)) > 0;)
      outcome_.out.append(buffer, static_cast<std::size_t>(n));
    return outcome_;
  }

  static std::vector<std::string> own_source_words(DropPoint at, const std::vector<std::string>& paths,
                                                   const DragOptions& options) {
    std::vector<std::string> argv{TORVELAN_XDND_DRAG_SOURCE, "--wait", std::to_string(options.wait_ms)};
    if (options.vanish) argv.emplace_back("--vanish");
    argv.insert(argv.end(), {std::to_string(at.x), std::to_string(at.y), uri_list(paths)});
    return argv;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  DragOutcome outcome_;
};

// Drops paths at the middle of widget and handles the window's events until the source has ended.
inline DragOutcome drop_files(tk::Interp& tk, const std::string& widget, const std::vector<std::string>& paths,
                              const DragOptions& options = {}) {
  DragSource source(tk, widget, paths, options);
  return source.finish(tk);
}

}  // namespace torvelan::test
