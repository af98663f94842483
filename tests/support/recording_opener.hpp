// A stand-in for the desktop's opener: a script that writes its arguments, one a line, to a file.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/test_paths.hpp"

namespace torvelan::test {

// Makes the script in folder and returns its path; the record appears whole, once written.
inline std::string recording_opener(const std::string& folder, const std::string& record) {
  std::string opener = folder + "/opener";
  write_file(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\nmv '" +
                         record + ".part' '" + record + "'\n");
  ::chmod(opener.c_str(), 0700);
  return opener;
}

// The record's text once the opener has written it; empty when it never does. The opener is started
// without being waited for, so there is nothing to join.
inline std::string wait_for_record(const std::string& record) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::ifstream(record).good() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return read_file(record);
}

}  // namespace torvelan::test
