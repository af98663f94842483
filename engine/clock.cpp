/*
 * Reads the steady clock as fractional seconds since its own epoch.
 */
#include "engine/clock.hpp"

#include <chrono>

namespace torvelan {

double monotonic_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace torvelan
