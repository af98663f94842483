// One dialog at a time. Every box owned by the main window is the same Tk window, so a box that
// opens while another is up takes its place, and the first one's answer is lost. A call that
// arrives while a dialog is up (a posted report, a drop) cannot wait for it either: the dialog's
// own wait is further down the same stack and returns only after that call has. So such calls
// wait here and run, in the order they came, once no dialog is up.
#pragma once

#include <deque>
#include <functional>

namespace torvelan::tk {

// Interface thread only.
class DialogGate {
 public:
  DialogGate() = default;
  ~DialogGate();  // what still waits is dropped
  DialogGate(const DialogGate&) = delete;
  DialogGate& operator=(const DialogGate&) = delete;

  // Runs fn at once when no dialog is up and nothing waits before it; else queues it. What fn throws
  // is written to standard error and ends fn alone. Once the main window is gone, waiting calls are
  // dropped instead of run.
  void when_free(std::function<void()> fn);

  // Held while a dialog is up; the last one to close lets the waiting calls run from the event loop.
  class Up {
   public:
    explicit Up(DialogGate& gate);
    ~Up();
    Up(const Up&) = delete;
    Up& operator=(const Up&) = delete;

   private:
    DialogGate& gate_;
  };

 private:
  void run_waiting();
  static void run_waiting_later(void* gate);

  int dialogs_up_ = 0;
  std::deque<std::function<void()>> waiting_;
  void* release_timer_ = nullptr;  // a Tcl timer token
};

}  // namespace torvelan::tk
