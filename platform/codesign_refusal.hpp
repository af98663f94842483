// How the steps of the code-signature check say no: each throws a Refusal with a short reason,
// and codesign::verify turns it into false.
#pragma once

#include <stdexcept>

namespace torvelan::codesign {

// what() is the reason, in English, for tests and diagnostics.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace torvelan::codesign
