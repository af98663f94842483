/*
 * Prints the exception being handled to standard error, with its what() for a std::exception and a
 * fixed text otherwise.
 */
#include "platform/failure_report.hpp"

#include <cstdio>
#include <exception>

namespace torvelan {

void write_failure(const FailureLine& line) noexcept {
  try {
    throw;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "torvelan: %s%s\n", line.before_what, failure.what());
  } catch (...) {
    std::fprintf(stderr, "torvelan: %s\n", line.unknown);
  }
}

}  // namespace torvelan
