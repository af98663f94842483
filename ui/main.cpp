// Torvelan's entry point.
#include "platform/files.hpp"
#include "ui/startup.hpp"
#include "update/check.hpp"

int main() {
  torvelan::files::ignore_file_size_signal();
  // The callback gets the root window and starts the update check in the background.
  torvelan::run_program([](const torvelan::RootWindow& root) { torvelan::update::check_in_background(root); });
}
