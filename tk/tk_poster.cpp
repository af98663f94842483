/*
 * Carries calls from any thread to the interface thread in two steps. post stamps a deadline and a
 * sequence under the mutex and queues a Tcl event. receive_post then files the call in pending and
 * arms one timer for the earliest entry, and run_due runs one due call each time that timer fires.
 * close shuts post out under the same mutex, then drops the queued events, the timer and what is
 * pending.
 */
#include "tk/tk_poster.hpp"

#include <tcl.h>
#include <tk.h>

#include <chrono>
#include <map>
#include <mutex>
#include <utility>

#include "platform/failure_report.hpp"

namespace torvelan::tk {

using Clock = TkPoster::Clock;

struct TkPoster::State {
  Clock::time_point (*now)() = &Clock::now;
  // Taken at construction, so the poster must be made on the thread whose loop runs the posts.
  Tcl_ThreadId interface_thread = Tcl_GetCurrentThread();
  std::mutex mutex;  // orders posts among themselves and against close
  bool closed = false;
  unsigned long long next_sequence = 0;
  // Interface thread only. The sequence keeps posts of equal deadline in posting order.
  std::map<std::pair<Clock::time_point, unsigned long long>, std::function<void()>> pending;
  Tcl_TimerToken timer = nullptr;
};

namespace {

using State = TkPoster::State;

struct PostEvent {
  Tcl_Event header;  // first, so that Tcl sees a Tcl_Event
  // Tcl frees the event memory itself without running C++ destructors, so whatever needs one is
  // held by pointer and deleted in free_event.
  std::shared_ptr<State>* state;
  Clock::time_point deadline;
  unsigned long long sequence;
  std::function<void()>* fn;
};

void run_due(ClientData data);

void arm_timer(State& state) {
  if (state.timer != nullptr) Tcl_DeleteTimerHandler(state.timer);
  state.timer = nullptr;
  if (state.pending.empty()) return;
  const auto wait = state.pending.begin()->first.first - Clock::now();
  // Rounded up so the timer is not set short of the deadline: 2.3 ms left gives 3, and a past
  // deadline gives 0.
  const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
  state.timer = Tcl_CreateTimerHandler(wait_ms > 0 ? static_cast<int>(wait_ms) : 0, run_due, &state);
}

bool window_gone(const State& state) { return state.closed || Tk_GetNumMainWindows() == 0; }

// One call per turn, with the timer armed for the rest before it runs: a call that waits in an
// event loop of its own (a box, say) must not hold up the posts behind it.
void run_due(ClientData data) {
  State& state = *static_cast<State*>(data);
  state.timer = nullptr;
  if (window_gone(state)) {
    state.pending.clear();
    return;
  }
  if (state.pending.empty() || state.pending.begin()->first.first > Clock::now()) {
    arm_timer(state);
    return;
  }
  std::function<void()> fn = std::move(state.pending.begin()->second);
  state.pending.erase(state.pending.begin());
  arm_timer(state);
  run_reporting_failure(fn, {.before_what = "", .unknown = "unknown failure in a posted call"});
}

void free_event(PostEvent& event) {
  delete event.fn;
  delete event.state;
}

int receive_post(Tcl_Event* header, int /*flags*/) {
  auto& event = *reinterpret_cast<PostEvent*>(header);
  State& state = **event.state;
  if (!window_gone(state)) {
    state.pending.emplace(std::pair(event.deadline, event.sequence), std::move(*event.fn));
    arm_timer(state);
  }
  free_event(event);
  // Returning 1 tells Tcl the event is handled, and Tcl then frees it.
  return 1;
}

int is_post_of(Tcl_Event* header, ClientData data) {
  if (header->proc != receive_post) return 0;
  auto& event = *reinterpret_cast<PostEvent*>(header);
  if (event.state->get() != data) return 0;
  // Returning 1 has Tcl_DeleteEvents unlink and free the event, so its owned members are deleted
  // first.
  free_event(event);
  return 1;
}

}  // namespace

TkPoster::TkPoster(Clock::time_point (*now)()) : state_(std::make_shared<State>()) { state_->now = now; }

TkPoster::~TkPoster() { close(); }

bool TkPoster::post(int delay_ms, std::function<void()> fn) {
  std::lock_guard lock(state_->mutex);
  if (state_->closed) return false;
  // A delay of -5 counts as 0, so the deadline is now().
  const Clock::time_point deadline = state_->now() + std::chrono::milliseconds(delay_ms > 0 ? delay_ms : 0);
  auto* event = static_cast<PostEvent*>(static_cast<void*>(Tcl_Alloc(sizeof(PostEvent))));
  event->header.proc = receive_post;
  event->header.nextPtr = nullptr;
  event->state = new std::shared_ptr<State>(state_);
  event->deadline = deadline;
  // Taken under the lock, so posts with equal deadlines keep the order they were made in.
  event->sequence = state_->next_sequence++;
  event->fn = new std::function<void()>(std::move(fn));
  Tcl_ThreadQueueEvent(state_->interface_thread, &event->header, TCL_QUEUE_TAIL);
  Tcl_ThreadAlert(state_->interface_thread);
  return true;
}

void TkPoster::close() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return;
    state_->closed = true;
  }
  // post checks closed under the lock, so no new event of this state is queued from here on.
  Tcl_DeleteEvents(is_post_of, state_.get());
  if (state_->timer != nullptr) Tcl_DeleteTimerHandler(state_->timer);
  state_->timer = nullptr;
  state_->pending.clear();
}

}  // namespace torvelan::tk
