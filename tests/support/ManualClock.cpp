/*
 * ManualClock is a test clock counting in seconds, with its state guarded by one mutex and one
 * condition variable. waitUntil blocks its caller until the time reaches the deadline or wake() is
 * called, and with auto-advance on it jumps the time to the deadline instead. Tests move the time
 * with advance, set and wake, and watch sleepers through waitForSleeper, sleeperDeadline and
 * waits.
 */
#include "support/ManualClock.h"

namespace ocrelis::test {

ManualClock::ManualClock(double start, bool autoAdvance) : m_now(start), m_auto(autoAdvance) {}

double ManualClock::now() {
  std::lock_guard lock(m_mutex);
  return m_now;
}

void ManualClock::waitUntil(double deadline) {
  std::unique_lock lock(m_mutex);
  ++m_waits;
  // In auto mode the time jumps ahead unless a wake is pending: with now 2 and deadline 5, now
  // becomes 5 and the wait returns at once.
  if (!m_wakePending && m_auto && m_now < deadline) m_now = deadline;
  ++m_sleepers;
  m_deadline = deadline;
  // Notifying here lets waitForSleeper see that a sleeper has arrived.
  m_changed.notify_all();
  m_changed.wait(lock, [&] { return m_wakePending || m_now >= deadline; });
  --m_sleepers;
  // Returning clears the pending wake, so a wake given before a call releases only the next wait.
  m_wakePending = false;
}

void ManualClock::wake() {
  std::lock_guard lock(m_mutex);
  m_wakePending = true;
  m_changed.notify_all();
}

void ManualClock::setAutoAdvance(bool on) {
  std::lock_guard lock(m_mutex);
  m_auto = on;
  // Turning auto-advance on while someone sleeps moves the time to the latest deadline and
  // releases that sleeper.
  if (on && m_sleepers > 0 && m_now < m_deadline) m_now = m_deadline;
  m_changed.notify_all();
}

void ManualClock::advance(double seconds) {
  std::lock_guard lock(m_mutex);
  m_now += seconds;
  m_changed.notify_all();
}

void ManualClock::set(double seconds) {
  std::lock_guard lock(m_mutex);
  m_now = seconds;
  m_changed.notify_all();
}

bool ManualClock::waitForSleeper(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, timeout, [&] { return m_sleepers > 0; });
}

double ManualClock::sleeperDeadline() {
  std::lock_guard lock(m_mutex);
  return m_deadline;
}

int ManualClock::waits() {
  std::lock_guard lock(m_mutex);
  return m_waits;
}

}  // namespace ocrelis::test
