// Bounded waiting: poll a condition until it holds or the time is up.
#pragma once

#include <chrono>
#include <thread>

#include "shot_log.h"

namespace e2e {

template <typename Predicate>
bool WaitUntil(std::chrono::milliseconds timeout, Predicate&& condition,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  shots::Polling polling;
  for (;;) {
    polling.NextRound();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace e2e
