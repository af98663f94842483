#include "tk/dialog_gate.hpp"

#include <tcl.h>
#include <tk.h>

#include <utility>

#include "platform/failure_report.hpp"

namespace torvelan::tk {

DialogGate::~DialogGate() {
  if (release_timer_ != nullptr) Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(release_timer_));
}

void DialogGate::when_free(std::function<void()> fn) {
  waiting_.push_back(std::move(fn));
  run_waiting();
}

void DialogGate::run_waiting() {
  while (dialogs_up_ == 0 && !waiting_.empty()) {
    if (Tk_GetNumMainWindows() == 0) {
      waiting_.clear();
      return;
    }
    std::function<void()> fn = std::move(waiting_.front());
    waiting_.pop_front();
    // What one waiting call throws ends that call only; the ones after it still run.
    run_reporting_failure(fn, {.before_what = "", .unknown = "unknown failure in a call that waited for a dialog"});
  }
}

void DialogGate::run_waiting_later(void* gate) {
  auto& self = *static_cast<DialogGate*>(gate);
  self.release_timer_ = nullptr;
  self.run_waiting();
}

DialogGate::Up::Up(DialogGate& gate) : gate_(gate) { ++gate_.dialogs_up_; }

DialogGate::Up::~Up() {
  // Not run here: the caller of the dialog that just closed goes on first, as it would without a queue.
  if (--gate_.dialogs_up_ == 0 && !gate_.waiting_.empty() && gate_.release_timer_ == nullptr)
    gate_.release_timer_ = Tcl_CreateTimerHandler(0, run_waiting_later, &gate_);
}

}  // namespace torvelan::tk
