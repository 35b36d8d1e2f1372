/*
 * AnsweringPort is an InstrumentPort test double for the kinetic run. write() records each command
 * and, for "absorbance", adds a reply line to the input that readByte and readLine consume. All
 * state sits under one mutex, with one condition variable notified on every change a waiter may
 * need: commands, released replies, close, disconnect and interrupt. The waits end early on an
 * interrupt or a lost port. When a ManualClock is given, each answer advances it by the reply
 * time.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/InstrumentPort.h"
#include "support/ManualClock.h"

namespace ocrelis::test {

// An instrument that answers each "absorbance" with the next queued reply line ("500" when
// the queue is empty). Each answer may take some time on a manual clock, or be held until the
// test releases it, to stand for a slow measurement. Thread-safe: the run's worker talks to
// it while the test looks on.
class AnsweringPort final : public platform::InstrumentPort {
 public:
  using Status = platform::PortStatus;

  explicit AnsweringPort(ManualClock* clock = nullptr) : m_clock(clock) {}

  void queueReply(std::string line) {
    std::lock_guard lock(m_mutex);
    m_replies.push_back(std::move(line));
  }
  // Seconds of the manual clock that each answer takes.
  void setReplyTime(double seconds) {
    std::lock_guard lock(m_mutex);
    m_replyTime = seconds;
  }
  // From the n-th command on (1 = the first), answers wait in the instrument until release().
  void holdRepliesFrom(int n) {
    std::lock_guard lock(m_mutex);
    m_holdFrom = n;
  }
  void release() {
    std::lock_guard lock(m_mutex);
    // Held replies move to the input in the order they were made. Later commands are still held,
    // since m_holdFrom stays set.
    m_input += m_held;
    m_held.clear();
    m_changed.notify_all();
  }
  void disconnect() {
    std::lock_guard lock(m_mutex);
    m_disconnected = true;
    m_changed.notify_all();
  }
  std::vector<std::string> commands() {
    std::lock_guard lock(m_mutex);
    return m_commands;
  }
  int commandCount() {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_commands.size());
  }
  // Waits (real time) until `count` commands have arrived.
  bool waitForCommands(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout,
                              [&] { return static_cast<int>(m_commands.size()) >= count; });
  }

  bool open(const std::string&) override {
    std::lock_guard lock(m_mutex);
    m_open = true;
    return true;
  }
  bool isOpen() const override {
    std::lock_guard lock(m_mutex);
    return m_open;
  }
  void close() override {
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_changed.notify_all();
  }
  Status write(std::string_view data, std::chrono::milliseconds) override {
    std::unique_lock lock(m_mutex);
    // An interrupted, disconnected or closed port fails the write before anything is recorded, so
    // commands() lists only writes that got through.
    if (const Status s = failure(); s != Status::Ok) return s;
    if (data.empty()) return Status::Ok;
    m_commands.emplace_back(data);
    m_changed.notify_all();
    // Only "absorbance" gets an answer. Every other command is recorded and left unanswered.
    if (data != "absorbance") return Status::Ok;
    std::string reply = "500";
    if (!m_replies.empty()) {
      reply = std::move(m_replies.front());
      m_replies.pop_front();
    }
    reply += "\r\n";
    // m_commands.size() is this command's 1-based number, since it was just appended. With
    // holdRepliesFrom(2), the first reply goes straight to the input and the second and later ones
    // wait in m_held.
    if (m_holdFrom > 0 && static_cast<int>(m_commands.size()) >= m_holdFrom) {
      m_held += reply;
    } else {
      m_input += reply;
    }
    const double replyTime = m_replyTime;
    // The reply time is copied first so that the clock is advanced without this port's mutex held.
    lock.unlock();
    if (m_clock && replyTime > 0) m_clock->advance(replyTime);
    return Status::Ok;
  }
  Status waitReadable(std::chrono::milliseconds timeout) override {
    std::unique_lock lock(m_mutex);
    return waitFor(lock, timeout, [&] { return !m_input.empty(); });
  }
  Status readByte(std::uint8_t& out, std::chrono::milliseconds timeout) override {
    std::unique_lock lock(m_mutex);
    const Status s = waitFor(lock, timeout, [&] { return !m_input.empty(); });
    if (s != Status::Ok) return s;
    out = static_cast<std::uint8_t>(m_input.front());
    m_input.erase(0, 1);
    return Status::Ok;
  }
  Status readLine(std::string& out, std::chrono::milliseconds timeout,
                  std::size_t maxLength) override {
    std::unique_lock lock(m_mutex);
    const Status s =
        waitFor(lock, timeout, [&] { return m_input.find('\n') != std::string::npos; });
    if (s != Status::Ok) return s;
    const std::size_t end = m_input.find('\n') + 1;
    // A line longer than maxLength fails with Error and stays in the input, unconsumed.
    if (end > maxLength) return Status::Error;
    out = m_input.substr(0, end);
    m_input.erase(0, end);
    return Status::Ok;
  }
  std::size_t bytesAvailable() override {
    std::lock_guard lock(m_mutex);
    return m_input.size();
  }
  void interrupt() override {
    std::lock_guard lock(m_mutex);
    m_interrupted = true;
    m_changed.notify_all();
  }
  std::string lastError() const override { return "answering port"; }

 private:
  Status failure() const {
    if (m_interrupted) return Status::Interrupted;
    if (m_disconnected || !m_open) return Status::Disconnected;
    return Status::Ok;
  }
  template <typename Ready>
  Status waitFor(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout,
                 Ready ready) {
    // The wait wakes on a failure as well as on readiness. A failure found afterwards wins even
    // when data is ready, and only when neither holds at the deadline is the result Timeout.
    const bool done =
        m_changed.wait_for(lock, timeout, [&] { return failure() != Status::Ok || ready(); });
    if (const Status s = failure(); s != Status::Ok) return s;
    return done ? Status::Ok : Status::Timeout;
  }

  ManualClock* m_clock;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::string> m_replies;
  std::string m_input;
  std::string m_held;
  std::vector<std::string> m_commands;
  double m_replyTime = 0.0;
  int m_holdFrom = 0;
  // Ports start open, so a test can use one without calling open(). After close(), every read and
  // write reports Disconnected.
  bool m_open = true;
  bool m_interrupted = false;
  bool m_disconnected = false;
};

}  // namespace ocrelis::test
