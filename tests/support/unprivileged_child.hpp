// Runs a piece of a test as a user whom file modes bind. Root (as in CI) reads and writes through
// every mode, so there the piece runs in a child process that hands the fixture folder to the user
// nobody and becomes that user; anyone else runs the piece right here, as the fixture's owner.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/child_process.hpp"

namespace torvelan::test {

inline constexpr uid_t NOBODY_UID = 65534;
inline constexpr gid_t NOBODY_GID = 65534;

[[noreturn]] inline void throw_drop_failure(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// folder and all in it belong to nobody, so that its modes bind that user as they bind an owner.
inline void give_to_nobody(const std::string& folder) {
  auto give = [](const std::string& path) {
    if (::lchown(path.c_str(), NOBODY_UID, NOBODY_GID) != 0) throw_drop_failure("cannot give " + path + " to nobody");
  };
  give(folder);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) give(entry.path().string());
}

inline void become_nobody(const std::string& folder) {
  if (::setgroups(0, nullptr) != 0) throw_drop_failure("cannot leave root's groups");
  if (::setgid(NOBODY_GID) != 0) throw_drop_failure("cannot become the group nogroup");
  if (::setuid(NOBODY_UID) != 0) throw_drop_failure("cannot become the user nobody");
  if (::geteuid() != NOBODY_UID) throw std::runtime_error("still not the user nobody after setuid");
  if (::access(folder.c_str(), F_OK) != 0)
    throw_drop_failure("the user nobody cannot reach " + folder + " (each folder above it must be open to others)");
}

// Returns what piece returns, run as a user whom the modes inside folder bind. Throws, naming why,
// when that user cannot be taken on or cannot reach folder, or with the message of what piece threw.
inline std::string as_unprivileged_user(const std::string& folder, const std::function<std::string()>& piece) {
  if (::geteuid() != 0) return piece();
  give_to_nobody(folder);
  ChildOutcome child = in_child_process([&]() {
    become_nobody(folder);
    return piece();
  });
  if (child.exit_status < 0) throw std::runtime_error("the unprivileged child process ended abnormally: " + child.said);
  if (child.exit_status != 0) throw std::runtime_error("as the user nobody: " + child.said);
  return child.said;
}

}  // namespace torvelan::test
