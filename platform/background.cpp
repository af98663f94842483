#include "platform/background.hpp"

#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>

namespace torvelan {

bool start_background(std::function<void()> body) noexcept {
  try {
    std::thread([body = std::move(body)]() noexcept {
      try {
        body();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "torvelan: background thread ended: %s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "torvelan: background thread ended by an unknown failure\n");
      }
    }).detach();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace torvelan
