// The one clock of a generation run.
#pragma once

namespace torvelan {

// Seconds with fractions on a monotonic high-resolution clock; any thread. The worker's start
// time is read on it and travels with its reports, so the window measures on the same clock.
double monotonic_seconds();

}  // namespace torvelan
