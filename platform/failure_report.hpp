// Where a failure goes that nothing above its call could take: a thread's body, a Tcl callback.
#pragma once

namespace torvelan {

// How an escaped failure reads on standard error, after "torvelan: ".
struct FailureLine {
  const char* before_what = "";  // put before the exception's what()
  const char* unknown = "";      // the rest of the line for a throw that is no std::exception
};

// Writes the exception being handled to standard error as line says. Call only inside a catch block.
void write_failure(const FailureLine& line) noexcept;

// Runs call; whatever it throws is written to standard error as line says and goes no further.
// Any thread.
template <class Call>
void run_reporting_failure(Call&& call, const FailureLine& line) noexcept {
  try {
    call();
  } catch (...) {
    write_failure(line);
  }
}

}  // namespace torvelan
