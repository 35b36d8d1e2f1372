#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "session/core/Lesson.h"

namespace ocrelis::session {

// A call the writer's thread makes whenever it has waited `period` for a lesson.
struct WriterHeartbeat {
  std::chrono::milliseconds period{0};
  std::function<void()> beat;
};

// Writes the lesson to the session file on a thread of its own, so that no measurement waits
// for the disk. Lessons handed over while a write runs are coalesced: only the newest is
// written next. A failed write is said once on stderr and kept (failing(), lastFailure()) for
// the GUI to tell; the next lesson is tried all the same. The thread may also keep a heartbeat
// (the session lock's), beaten whenever it has waited that long.
class SessionWriter {
 public:
  // The write itself; writeFileDurably by default (tests put a failing or slow one).
  using WriteFile =
      std::function<bool(const std::filesystem::path&, std::string_view, std::string*)>;
  using Heartbeat = WriterHeartbeat;

  explicit SessionWriter(std::filesystem::path target, WriteFile write = {},
                         Heartbeat heartbeat = {});
  ~SessionWriter();
  SessionWriter(const SessionWriter&) = delete;
  SessionWriter& operator=(const SessionWriter&) = delete;

  // Any thread; returns at once.
  void submit(Lesson lesson);
  // Writes what is still waiting, then ends the thread. Idempotent.
  void finish();
  // The same, waiting at most `limit` (a hung network share can hold a flush for ever): true
  // when the thread ended. Otherwise it is let go, never joined: it holds what it uses, so this
  // object may go; what it was writing is lost, every write completed before is on the disk.
  bool finishWithin(std::chrono::milliseconds limit);
  // Drops what is waiting, lets a write under way end, then ends the thread. Idempotent.
  void abandon();
  // The same, waiting at most `limit`, as finishWithin.
  bool abandonWithin(std::chrono::milliseconds limit);

  // Lessons written so far and failed writes, for tests and the GUI.
  std::uint64_t written() const { return m_state->written.load(); }
  std::uint64_t failed() const { return m_state->failed.load(); }
  // The last write failed (and none succeeded since); why, as the file system said it.
  bool failing() const { return m_state->failing.load(); }
  std::string lastFailure() const;
  // Every lesson handed over has been written (or has failed).
  bool settled() const {
    const State& s = *m_state;
    return s.submitted.load() == s.written.load() + s.failed.load() + s.dropped.load();
  }

 private:
  // Everything the thread uses, shared with it, so that a thread let go outlives this object.
  struct State {
    std::filesystem::path target;
    WriteFile write;
    Heartbeat heartbeat;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::condition_variable ended;
    std::optional<Lesson> pending;  // guarded by mutex
    bool dropPending = false;       // guarded by mutex
    bool done = false;              // guarded by mutex: run() has returned
    std::string lastFailure;        // guarded by mutex
    std::atomic<std::uint64_t> submitted{0};
    std::atomic<std::uint64_t> dropped{0};  // coalesced or abandoned
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> failed{0};
    std::atomic<bool> failing{false};
    bool reported = false;  // writer thread only
  };
  static void run(State& state, std::stop_token stop);
  void stopThread(bool writePending);
  bool endWithin(bool writePending, std::chrono::milliseconds limit);

  std::shared_ptr<State> m_state;
  std::jthread m_thread;  // last: starts once the state exists
};

}  // namespace ocrelis::session
