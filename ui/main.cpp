// Torvelan's entry point.
#include "ui/startup.hpp"

int main() {
  torvelan::run_program([](const torvelan::RootWindow& root) {
    // THE UPDATE CHECK STARTS HERE: check_in_background(root) from update/check.hpp, once it lands.
    (void)root;
  });
}
