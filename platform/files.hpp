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

// The folder that holds the running executable, whatever the working folder is; the working folder
// when the system will not say.
std::string program_folder();

// The system's temporary folder; "/tmp" when the one the system names is not a folder.
std::string temp_folder();

// Whether path names a regular file / a folder, links followed; false for an empty path or one that
// cannot be examined. Never throws.
bool is_existing_file(const std::string& path);
bool is_existing_folder(const std::string& path);

// The file a save to target replaces: target itself, or the file at the end of its links, so that a
// link the user made stays and what it names is saved. A link that leads nowhere, round in a loop or
// to a folder throws std::system_error naming target with the system's reason. Any thread.
std::string file_behind(const std::string& target);

// A new file in target's folder that becomes target only on commit(). It has no name until then
// where the system allows, so an abandoned or failed write leaves nothing behind and target
// untouched. Where target is a symbolic link, the file it leads to is the one replaced, in its own
// folder, and the link stays; a link that leads nowhere, to a folder or round in a loop fails.
// Failures name target, the file the user chose, with the system's reason.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& target);  // throws std::system_error
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Appends bytes; every byte reaches the file or this throws.
  void write(std::string_view bytes);  // throws std::system_error
  // Bytes written so far.
  unsigned long long size() const { return size_; }
  // Writes bytes at offset, over what is already there; size() does not change.
  void write_at(unsigned long long offset, std::string_view bytes);  // throws std::system_error
  // Flushes the file to disk and moves it onto target, replacing any file there; a replaced file
  // hands on its permissions (and owner and group where allowed, and where the file system stores
  // them; where it cannot, the file is saved with what it has, never wider than its owner alone).
  void commit();  // throws std::system_error

 private:
  void take_permissions();
  void link_and_rename();

  std::string target_;    // as the user named it, for the failures
  std::string replaced_;  // the file replaced: target, or where its links lead
  std::string folder_;    // replaced_'s, where the new file is made
  int fd_ = -1;
  std::string temp_path_;  // empty while the file has no name
  unsigned long long size_ = 0;
  bool committed_ = false;
};

// Writes bytes through a ReplacingFile: target ends up holding bytes whole, or stays as it was.
// Throws std::system_error naming target.
void atomic_write_file(const std::string& target, std::string_view bytes);

// Makes a write past the process's file-size limit (ulimit -f) fail with the system's "File too
// large" instead of ending the process, so that the save is reported and the earlier file stays.
// Called once at start, before any thread runs.
void ignore_file_size_signal();

// Creates a new folder under parent named prefix + a random suffix, open to the current user only,
// and returns its path. Never reuses an existing folder; throws std::system_error when none can be
// made.
std::string make_private_folder(const std::string& parent, std::string_view prefix);

}  // namespace torvelan::files
