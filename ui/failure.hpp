// How a command learns whether one of its steps failed, so that it can show the box after the step.
#pragma once

#include <exception>
#include <optional>
#include <string>

namespace torvelan {

// Runs step; gives the failure's own description when it throws a std::exception, nullopt when it
// returns. Anything else it throws passes through.
template <class Step>
std::optional<std::string> failure_of(Step&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace torvelan
