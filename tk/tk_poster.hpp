// The Poster over Tcl's event queue: a post from any thread becomes an event of the interface
// thread, which holds it in a Tcl timer until its deadline (taken at post time) has passed.
#pragma once

#include <chrono>
#include <memory>

#include "tk/poster.hpp"

namespace torvelan::tk {

class TkPoster : public Poster {
 public:
  using Clock = std::chrono::steady_clock;

  // Made on the interface thread, whose event loop will run the posts. A post's deadline counts
  // from now(); a test holds it still to give posts one deadline.
  explicit TkPoster(Clock::time_point (*now)() = &Clock::now);
  ~TkPoster() override;  // closes
  TkPoster(const TkPoster&) = delete;
  TkPoster& operator=(const TkPoster&) = delete;

  // Any thread. A negative delay counts as 0. The interface thread runs one due post per turn of its
  // event loop, so a post that opens a box does not hold up the ones behind it; what fn throws is
  // written to standard error and ends fn alone.
  bool post(int delay_ms, std::function<void()> fn) override;

  // On the interface thread once the event loop has ended: drops what is pending and refuses
  // every later post. Closing again does nothing.
  void close();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace torvelan::tk
