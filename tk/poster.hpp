// The only way a background thread reaches the window.
#pragma once

#include <functional>

namespace torvelan::tk {

class Poster {
 public:
  virtual ~Poster() = default;
  // Callable from any thread. Runs fn on the interface thread once delay_ms has passed; calls posted
  // with the same delay run in posting order. Posts made after the window is gone are dropped
  // (and so are those still pending when it goes). Returns false when the post was dropped at once.
  virtual bool post(int delay_ms, std::function<void()> fn) = 0;
};

}  // namespace torvelan::tk
