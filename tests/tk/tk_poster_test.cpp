// The Poster: posts from another thread run on the interface thread in order, and nothing runs
// once the window has ended.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tk/interp.hpp"
#include "tk/tk_poster.hpp"

namespace torvelan::tk {
namespace {

// tk is declared first, so it exists before done is made from it. wait_until_done runs the Tcl
// event loop until some post writes done.
class TkPosting : public ::testing::Test {
 protected:
  Interp tk;
  TkPoster poster;
  Var done = tk.variable("");

  void wait_until_done() { tk.call({"vwait", done.name()}); }
};

TEST_F(TkPosting, SameDelayPostsFromAnotherThreadRunInPostingOrderOnTheInterfaceThread) {
  constexpr int COUNT = 10000;
  std::vector<int> order;
  const std::thread::id interface_thread = std::this_thread::get_id();
  bool always_on_interface_thread = true;
  std::thread worker([&] {
    for (int i = 0; i < COUNT; ++i) {
      // Every post uses delay 0, so only posting order can decide the sequence. Each callback
      // checks the running thread and records its number.
      poster.post(0, [&, i] {
        always_on_interface_thread &= std::this_thread::get_id() == interface_thread;
        order.push_back(i);
        // Only the last post ends the wait, and it runs after all the others, so every closure has
        // run before order is read.
        if (i == COUNT - 1) done.set("yes");
      });
    }
  });
  wait_until_done();
  // The worker has finished posting by now, and joining it keeps its thread from outliving the
  // test.
  worker.join();
  ASSERT_EQ(order.size(), static_cast<std::size_t>(COUNT));
  for (int i = 0; i < COUNT; ++i) ASSERT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(always_on_interface_thread);
}

// Deadlines that tie are kept apart by posting order alone: each post still runs, in that order.
TEST_F(TkPosting, PostsOfOneDeadlineEachRunInPostingOrder) {
  // This clock never advances, so every delay-20 post gets the same deadline and only posting
  // order separates them.
  TkPoster still_poster([] {
    static const TkPoster::Clock::time_point start = TkPoster::Clock::now();
    return start;
  });
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) still_poster.post(20, [&, i] { order.push_back(i); });
  // A later deadline, so done is set only after all five have run.
  still_poster.post(40, [&] { done.set("yes"); });
  wait_until_done();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(TkPosting, AShorterDelayOvertakesALongerOne) {
  std::vector<char> order;
  std::thread worker([&] {
    // L is posted first with 40 ms and S after it with 0, so S must run first. Joining before the
    // wait ensures both are queued.
    poster.post(40, [&] {
      order.push_back('L');
      done.set("yes");
    });
    poster.post(0, [&] { order.push_back('S'); });
  });
  worker.join();
  wait_until_done();
  EXPECT_EQ(order, (std::vector<char>{'S', 'L'}));
}

TEST_F(TkPosting, AFailingPostEndsOnlyItself) {
  testing::internal::CaptureStderr();
  // The exception text goes to standard error, and the next post still runs and ends the wait.
  poster.post(0, [] { throw std::runtime_error("post broke"); });
  poster.post(0, [&] { done.set("yes"); });
  wait_until_done();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("post broke"), std::string::npos);
}

TEST_F(TkPosting, APostWaitingInAnEventLoopOfItsOwnDoesNotHoldUpTheNextOnes) {
  Var inner = tk.variable("");
  std::string seen;
  poster.post(0, [&] {
    // Left alone, this timer releases the inner vwait after 3 s with "held up". The 20 ms post
    // sets "ran" first only if the poster keeps running posts inside this nested loop.
    tk.call({"after", 3000, Obj::list({"set", inner.name(), "held up"})});
    tk.call({"vwait", inner.name()});  // as a box waits for its answer
    seen = inner.get();
    done.set("yes");
  });
  poster.post(20, [&] { inner.set("ran"); });
  wait_until_done();
  EXPECT_EQ(seen, "ran");
}

TEST_F(TkPosting, PostsPendingOrMadeAfterTheWindowEndsAreDropped) {
  bool ran = false;
  std::thread worker([&] { poster.post(0, [&] { ran = true; }); });
  worker.join();
  // The window ends before the loop gets to the post: it must not run afterwards.
  tk.call({"destroy", "."});
  tk.call({"update"});
  poster.close();
  EXPECT_FALSE(poster.post(0, [&] { ran = true; }));
  tk.call({"update"});
  EXPECT_FALSE(ran);
}

TEST_F(TkPosting, ClosingDropsWhatIsQueuedButNotYetRun) {
  bool ran = false;
  std::thread worker([&] {
    poster.post(0, [&] { ran = true; });
    poster.post(30, [&] { ran = true; });
  });
  worker.join();
  poster.close();
  // The 60 ms timer outlasts the 30 ms deadline, so a queued post that survived close would have
  // run by the time done is set.
  tk.call({"after", "60", Obj::list({"set", done.name(), "yes"})});
  wait_until_done();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace torvelan::tk
