#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ocrelis::kinetics {

// The kinetic run's only source of time, so that an hour-long run can be tested in
// milliseconds. now() is in seconds on an origin of the clock's choosing.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() = 0;
  // Sleeps until now() reaches `deadline`, or until wake() is called. A wake() that comes
  // while nobody waits ends the next wait at once, so a Stop is never missed.
  virtual void waitUntil(double deadline) = 0;
  // Any thread.
  virtual void wake() = 0;
};

// The wall clock: a waiting run sleeps on a condition variable and uses no CPU.
class SteadyClock final : public Clock {
 public:
  SteadyClock();
  double now() override;
  void waitUntil(double deadline) override;
  void wake() override;

 private:
  using Steady = std::chrono::steady_clock;
  Steady::time_point m_origin;
  std::mutex m_mutex;
  std::condition_variable m_woken;
  bool m_wakePending = false;
};

}  // namespace ocrelis::kinetics
