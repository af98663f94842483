// The one way the program starts a background thread.
#pragma once

#include <functional>

namespace torvelan {

// Starts body on a detached thread. Whatever escapes body is written to standard error and ends
// that thread alone, never the process. Returns false when no thread could be started. Callable
// from any thread.
bool start_background(std::function<void()> body) noexcept;

}  // namespace torvelan
