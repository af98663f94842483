// Torvelan's entry point.
#include "ui/startup.hpp"
#include "update/check.hpp"

int main() {
  torvelan::run_program([](const torvelan::RootWindow& root) { torvelan::update::check_in_background(root); });
}
