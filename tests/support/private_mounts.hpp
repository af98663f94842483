// Runs a piece of a test in a child process with a mount namespace of its own, so that it can mount
// small file systems (a full disk, a full temporary folder, a USB stick's FAT) over real folders
// without the machine or the test process seeing them. Needs root, as in CI; without it the piece
// fails with the reason.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"
#include "tests/support/test_paths.hpp"

namespace torvelan::test {

// What the child mounted, undone before it ends: where the machine's root cannot be made private
// (inside a chroot, whose root is no mount point) a mount may be seen outside until then.
inline std::vector<std::string>& child_mounts() {
  static std::vector<std::string> mounts;
  return mounts;
}

[[noreturn]] inline void throw_mount_failure(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno) + " (a private mount namespace needs root)");
}

// A tmpfs of size (e.g. "64k") over folder; only inside in_private_mounts().
inline void mount_tmpfs(const std::string& folder, const std::string& size) {
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
    throw_mount_failure("cannot mount a tmpfs on " + folder);
  child_mounts().push_back(folder);
}

// A new FAT file system of size_kb in the file image, mounted over folder through FUSE as fusefat
// does it: like a USB stick, it stores no owner, group or mode, and chmod and chown fail on it. Only
// inside in_private_mounts(); throws naming what is missing.
inline void mount_fat(const std::string& image, const std::string& folder, int size_kb) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0)
    throw std::runtime_error(std::string("no FUSE device /dev/fuse: ") + std::strerror(errno) +
                             " (a container needs --device /dev/fuse)");
  if (run_command({"/usr/sbin/mkfs.vfat", "-C", image, std::to_string(size_kb)}).status != 0)
    throw std::runtime_error("mkfs.vfat cannot make " + image);
  // The program returns once the file system is mounted; its server lives until the unmount.
  if (run_command({"/usr/bin/fusefat", "-o", "rw+", image, folder}).status != 0)
    throw std::runtime_error("fusefat cannot mount " + image + " on " + folder);
  child_mounts().push_back(folder);
}

// The system's temporary folder of this child, full: a tmpfs of size over folder, a folder of the
// test's own (never /tmp itself, which may hold the build or the clone), filled up, and named by
// TMPDIR. Only inside in_private_mounts().
inline void fill_temp_folder(const std::string& folder, const std::string& size) {
  mount_tmpfs(folder, size);
  std::ofstream filler(folder + "/filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  if (::setenv("TMPDIR", folder.c_str(), 1) != 0) throw_mount_failure("cannot name " + folder + " in TMPDIR");
}

// Runs piece in a child process with private mounts; returns what piece returns (empty when all
// went well), or why it could not run.
inline std::string in_private_mounts(const std::function<std::string()>& piece) {
  ChildOutcome child;
  try {
    child = in_child_process([&]() {
      std::string outcome;
      try {
        if (::unshare(CLONE_NEWNS) != 0) throw_mount_failure("cannot make a private mount namespace");
        // EINVAL: the root is no mount point (a chroot); the mounts are then undone below.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 && errno != EINVAL)
          throw_mount_failure("cannot make / private");
        outcome = piece();
      } catch (const std::exception& e) {
        outcome = e.what();
      }
      for (auto m = child_mounts().rbegin(); m != child_mounts().rend(); ++m) ::umount2(m->c_str(), MNT_DETACH);
      return outcome;
    });
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  if (child.exit_status < 0) return "the child process ended abnormally: " + child.said;
  return child.said;
}

}  // namespace torvelan::test
