// Where tests find the shared fixtures, and small helpers every test program uses.
#pragma once

#include <string>
#include <vector>

namespace torvelan::test {

// A test that needs a fixture or tool that is missing fails with a message naming it, never passes.
std::string shared_dir();                                // ../shared beside the project; throws when it is missing
std::string source_dir();                                // the project's root
std::string binary_dir();                                // the build folder
std::string real_receipt(const std::string& file_name);  // a file of shared/fixtures/real-receipts; throws when missing
void require_program(const std::string& path);           // throws unless path is an executable file

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const;  // path() + "/" + name
 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

struct CommandResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;  // standard output
};
// Runs argv directly (no shell) and collects its standard output; throws when argv[0] is missing.
CommandResult run_command(const std::vector<std::string>& argv);

// Runs /usr/bin/python3 with the given script text and arguments (the independent workbook reader).
CommandResult run_python(const std::string& script, const std::vector<std::string>& args = {});

}  // namespace torvelan::test
