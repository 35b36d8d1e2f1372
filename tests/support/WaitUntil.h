#pragma once

#include <chrono>
#include <thread>

namespace ocrelis::test {

// Polls `done` until it holds or `timeout` passes. Between polls `pump` runs: by default a
// short sleep (worker threads, pty drivers); GUI tests pass one that runs the event loop.
inline void sleepBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

template <class Done, class Pump = void (*)()>
bool waitUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(5),
               Pump pump = &sleepBriefly) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump();
  }
  return true;
}

}  // namespace ocrelis::test
