/*
 * Locates the project's folders and fixtures, creates and removes temporary folders, reads and
 * writes whole files, and runs external programs without a shell. A missing folder, fixture or
 * program throws runtime_error naming the path, so a test that lacks it fails. run_command checks
 * its program with require_program, then forks and collects the child's standard output through a
 * pipe; run_python builds on it.
 */
#include "tests/support/test_paths.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torvelan::test {

// The path is fixed at build time by the TORVELAN_SHARED_DIR definition and is checked on every
// call.
std::string shared_dir() {
  std::string dir = TORVELAN_SHARED_DIR;
  if (!std::filesystem::is_directory(dir))
    throw std::runtime_error("missing the shared folder " + dir + ": the tests need it beside the project");
  return dir;
}
std::string source_dir() { return TORVELAN_SOURCE_DIR; }
std::string binary_dir() { return TORVELAN_BINARY_DIR; }
std::string real_receipt(const std::string& file_name) {
  std::string path = shared_dir() + "/fixtures/real-receipts/" + file_name;
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing fixture " + path);
  return path;
}

void require_program(const std::string& path) {
  if (::access(path.c_str(), X_OK) != 0)
    throw std::runtime_error("missing program " + path + " (scripts/install-deps --test installs the tests' tools)");
}

// mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, so pattern
// holds the final path afterwards.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "torvelan-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// Every error is swallowed through ec so the destructor never throws; a folder that still cannot
// be removed is left behind.
TempDir::~TempDir() {
  std::error_code ec;
  // Tests take permissions away to provoke failures; give them back so the folder can go.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  // The top folder gets its permissions back too, since the iterator visits only what is inside
  // it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

// Missing parent folders are created first; a failed open or write throws.
void write_file(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The child's standard error is not redirected, so it reaches the test's own output.
CommandResult run_command(const std::vector<std::string>& argv) {
  require_program(argv.at(0));
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fds[1], 1);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    // execv takes argv[0] as a path with no PATH search. If it returns, _exit(127) ends the child
    // at once without running the parent's destructors or flushing its buffers.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  // The parent closed its copy of the write end above, so read returns 0 once every writer has
  // closed; only then is the child waited for.
  CommandResult result;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal reports -1; a failed execv shows as 127.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The script sees the extra args as sys.argv[1:], because with -c sys.argv[0] is '-c'.
CommandResult run_python(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/usr/bin/python3", "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_command(argv);
}

}  // namespace torvelan::test
