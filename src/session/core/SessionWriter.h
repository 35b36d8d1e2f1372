#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "session/core/Lesson.h"

namespace ocrelis::session {

// Writes the lesson to the session file on a thread of its own, so that no measurement waits
// for the disk. Lessons handed over while a write runs are coalesced: only the newest is
// written next. A failed write is said once on stderr; the next lesson is tried all the same.
class SessionWriter {
 public:
  // The write itself; writeFileDurably by default (tests put a failing or slow one).
  using WriteFile =
      std::function<bool(const std::filesystem::path&, std::string_view, std::string*)>;

  explicit SessionWriter(std::filesystem::path target, WriteFile write = {});
  ~SessionWriter();
  SessionWriter(const SessionWriter&) = delete;
  SessionWriter& operator=(const SessionWriter&) = delete;

  // Any thread; returns at once.
  void submit(Lesson lesson);
  // Writes what is still waiting, then ends the thread. Idempotent.
  void finish();
  // Drops what is waiting, lets a write under way end, then ends the thread. Idempotent.
  void abandon();

  // Lessons written so far and failed writes, for tests.
  std::uint64_t written() const { return m_written.load(); }
  std::uint64_t failed() const { return m_failed.load(); }
  // Every lesson handed over has been written (or has failed).
  bool settled() const {
    return m_submitted.load() == m_written.load() + m_failed.load() + m_dropped.load();
  }

 private:
  void run(std::stop_token stop);
  void end(bool writePending);

  std::filesystem::path m_target;
  WriteFile m_write;
  std::mutex m_mutex;
  std::condition_variable_any m_wake;
  std::optional<Lesson> m_pending;  // guarded by m_mutex
  bool m_dropPending = false;       // guarded by m_mutex
  std::atomic<std::uint64_t> m_submitted{0};
  std::atomic<std::uint64_t> m_dropped{0};  // coalesced or abandoned
  std::atomic<std::uint64_t> m_written{0};
  std::atomic<std::uint64_t> m_failed{0};
  bool m_reported = false;  // writer thread only
  std::jthread m_thread;    // last: starts once every member above exists
};

}  // namespace ocrelis::session
