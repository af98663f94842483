/*
 * Wraps thread creation so that a thread that cannot start yields false, and a failure inside the
 * body is reported instead of ending the process.
 */
#include "platform/background.hpp"

#include <thread>

#include "platform/failure_report.hpp"

namespace torvelan {

bool start_background(std::function<void()> body) noexcept {
  try {
    std::thread([body = std::move(body)]() noexcept {
      run_reporting_failure(body, {.before_what = "background thread ended: ",
                                   .unknown = "background thread ended by an unknown failure"});
    }).detach();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace torvelan
