// The Poster over Tcl's event queue: a post from any thread becomes an event of the interface
// thread, which holds it in a Tcl timer until its deadline (taken at post time) has passed.
#pragma once

#include <memory>

#include "ui/tk/poster.hpp"

namespace torvelan::tk {

class TkPoster : public Poster {
 public:
  // Made on the interface thread, whose event loop will run the posts.
  TkPoster();
  ~TkPoster() override;  // closes
  TkPoster(const TkPoster&) = delete;
  TkPoster& operator=(const TkPoster&) = delete;

  bool post(int delay_ms, std::function<void()> fn) override;

  // On the interface thread once the event loop has ended: drops what is pending and refuses
  // every later post.
  void close();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace torvelan::tk
