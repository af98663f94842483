// What the file system gives the program: its own folder, the temporary folder, native paths and
// replacing a file without ever leaving it half-written.
#pragma once

#include <string>
#include <string_view>

namespace torvelan::files {

// The native separator: '\\' on Windows, '/' elsewhere.
char separator();

// folder + separator + name; no separator is added when folder is empty or already ends in one.
std::string join(std::string_view folder, std::string_view name);

// The folder that holds the running executable, whatever the working folder is.
std::string program_folder();

// The system's temporary folder.
std::string temp_folder();

// A regular file (links followed) / a directory (links followed).
bool is_existing_file(const std::string& path);
bool is_existing_folder(const std::string& path);

// A new temporary file beside target that becomes target only on commit(). The destructor removes
// the temporary file when commit() was not reached, so a failure leaves target untouched.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& target);  // throws std::system_error
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  const std::string& temp_path() const { return temp_path_; }
  const std::string& target() const { return target_; }
  // Flushes the temporary file to disk and moves it onto target, replacing any file there.
  void commit();  // throws std::system_error

 private:
  std::string target_;
  std::string temp_path_;
  bool committed_ = false;
};

// Writes bytes through a ReplacingFile.
void atomic_write_file(const std::string& target, std::string_view bytes);

// Creates a new folder under parent named prefix + a random suffix, open to the current user only.
std::string make_private_folder(const std::string& parent, std::string_view prefix);

}  // namespace torvelan::files
