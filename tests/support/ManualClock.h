#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "kinetics/core/Clock.h"

namespace ocrelis::test {

// A clock that moves only when told. In auto-advance mode a wait jumps the time straight to
// its deadline, so a 60-minute run passes in milliseconds of real time with every moment it
// computes exact. Otherwise a wait blocks until the test advances the time past the deadline
// or wakes it.
class ManualClock final : public kinetics::Clock {
 public:
  explicit ManualClock(double start = 1000.0, bool autoAdvance = true);

  double now() override;
  void waitUntil(double deadline) override;
  void wake() override;

  void setAutoAdvance(bool on);
  void advance(double seconds);
  void set(double seconds);
  // Waits (in real time) until a thread sleeps in waitUntil; false when `timeout` passes.
  bool waitForSleeper(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Deadline of the sleeping thread's wait (valid after waitForSleeper).
  double sleeperDeadline();
  int waits();

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  double m_now;
  bool m_auto;
  bool m_wakePending = false;
  int m_sleepers = 0;
  int m_waits = 0;
  double m_deadline = 0.0;
};

}  // namespace ocrelis::test
