#include "kinetics/core/Clock.h"

namespace ocrelis::kinetics {

SteadyClock::SteadyClock() : m_origin(Steady::now()) {}

double SteadyClock::now() {
  // Seconds from the clock's creation keep the values small, and so their rounding.
  return std::chrono::duration<double>(Steady::now() - m_origin).count();
}

void SteadyClock::waitUntil(double deadline) {
  const auto until = m_origin + std::chrono::duration_cast<Steady::duration>(
                                    std::chrono::duration<double>(deadline));
  std::unique_lock lock(m_mutex);
  m_woken.wait_until(lock, until, [this] { return m_wakePending; });
  m_wakePending = false;
}

void SteadyClock::wake() {
  {
    std::lock_guard lock(m_mutex);
    m_wakePending = true;
  }
  m_woken.notify_all();
}

}  // namespace ocrelis::kinetics
