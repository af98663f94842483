// A scripted web server on 127.0.0.1 (tests/support/http_server.py) for the network tests: it
// answers each path as told, over HTTP/1.1 connections kept open as common web servers keep them,
// records every request, and goes away with the object.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_paths.hpp"

extern char** environ;

namespace torvelan::test {

// A body the route gives no Content-Length for is sent chunked, and so is one whose headers name a
// Transfer-Encoding; the connection then stays open for the next request.
struct Route {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  std::string body_file{};                     // sent instead of body when set
  std::optional<long long> declared_length{};  // a Content-Length that need not match the body; then closes
  std::string trickled_header{};               // sent after the status line, one byte a second
  bool close = false;                          // "Connection: close", closed after the body
  int silent_seconds = 0;  // the head, then nothing (over HTTP/2 a PING a second) for so long; then closes
};

struct RecordedRequest {
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
};

struct Tls {
  std::string certificate;
  std::string key;
};

class LocalServer {
 public:
  // Http2: TLS, HTTP/2 to a client that offers it and HTTP/1.1 to one that asks for that alone.
  enum class Mode { Http, Https, Http2, Silent };

  explicit LocalServer(const std::map<std::string, Route>& routes, Mode mode = Mode::Http, const Tls& tls = {})
      : mode_(mode) {
    write_file(folder_.file("routes.json"), routes_json(routes).dump());
    write_file(folder_.file("log"), "");
    std::vector<std::string> argv{"/usr/bin/python3", source_dir() + "/tests/support/http_server.py",
                                  folder_.file("routes.json"), folder_.file("log")};
    if (mode == Mode::Https || mode == Mode::Http2) argv.insert(argv.end(), {"--tls", tls.certificate, tls.key});
    if (mode == Mode::Http2) argv.push_back("--h2");
    if (mode == Mode::Silent) argv.push_back("--silent");
    start(argv);
  }

  ~LocalServer() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  std::string origin() const {
    bool tls = mode_ == Mode::Https || mode_ == Mode::Http2;
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
  }
  std::string url(const std::string& path) const { return origin() + path; }

  std::vector<RecordedRequest> requests() const {
    std::vector<RecordedRequest> out;
    std::string log = read_file(folder_.file("log"));
    for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
      auto line = nlohmann::json::parse(log.substr(start, end - start));
      out.push_back({line["path"], line["headers"].get<std::vector<std::pair<std::string, std::string>>>()});
    }
    return out;
  }

 private:
  static std::string hex(const std::string& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out += {DIGITS[c >> 4], DIGITS[c & 15]};
    return out;
  }

  static nlohmann::json routes_json(const std::map<std::string, Route>& routes) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [path, route] : routes) {
      nlohmann::json entry = {{"status", route.status},
                              {"reason", route.reason},
                              {"headers", route.headers},
                              {"body_hex", hex(route.body)}};
      if (!route.body_file.empty()) entry["body_file"] = route.body_file;
      if (route.declared_length) entry["declared_length"] = *route.declared_length;
      if (!route.trickled_header.empty()) entry["trickled_header"] = route.trickled_header;
      if (route.close) entry["close"] = true;
      if (route.silent_seconds > 0) entry["silent_seconds"] = route.silent_seconds;
      out[path] = entry;
    }
    return out;
  }

  void start(const std::vector<std::string>& argv) {
    require_program(argv.at(0));
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    // Nothing else of ours stays open in the server: a death test's parent waits for its pipe to close.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int rc = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    std::string line;
    char c;
    while (rc == 0 && ::read(pipe_fds[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(pipe_fds[0]);
    if (rc != 0 || line.empty()) throw std::runtime_error("the test server did not start");
    port_ = std::stoi(line);
  }

  TempDir folder_;
  Mode mode_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace torvelan::test
