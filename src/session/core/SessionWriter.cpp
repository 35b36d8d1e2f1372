#include "session/core/SessionWriter.h"

#include <iostream>

#include "platform/DurableFile.h"
#include "session/core/LessonFormat.h"

namespace ocrelis::session {

SessionWriter::SessionWriter(std::filesystem::path target, WriteFile write, Heartbeat heartbeat)
    : m_state(std::make_shared<State>()) {
  m_state->target = std::move(target);
  m_state->write = write ? std::move(write)
                         : WriteFile([](const std::filesystem::path& path, std::string_view bytes,
                                        std::string* reason) {
                             return platform::writeFileDurably(path, bytes, reason);
                           });
  m_state->heartbeat = std::move(heartbeat);
  // The thread holds the state itself: let go at a hung exit, it outlives this object.
  m_thread = std::jthread([state = m_state](std::stop_token stop) {
    run(*state, stop);
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->ended.notify_all();
  });
}

SessionWriter::~SessionWriter() { finish(); }

void SessionWriter::submit(Lesson lesson) {
  State& s = *m_state;
  {
    std::lock_guard lock(s.mutex);
    s.submitted.fetch_add(1);
    if (s.pending) s.dropped.fetch_add(1);
    s.pending = std::move(lesson);
  }
  s.wake.notify_one();
}

std::string SessionWriter::lastFailure() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->lastFailure;
}

void SessionWriter::run(State& s, std::stop_token stop) {
  const bool beating = s.heartbeat.beat && s.heartbeat.period.count() > 0;
  for (;;) {
    std::optional<Lesson> lesson;
    {
      std::unique_lock lock(s.mutex);
      const auto ready = [&] { return s.pending.has_value(); };
      if (beating) {
        if (!s.wake.wait_for(lock, stop, s.heartbeat.period, ready) && !stop.stop_requested()) {
          lock.unlock();
          s.heartbeat.beat();
          continue;
        }
      } else {
        s.wake.wait(lock, stop, ready);
      }
      if (s.dropPending) return;
      if (!s.pending) return;  // stop requested with nothing left
      lesson = std::move(s.pending);
      s.pending.reset();
    }
    const std::string bytes = encodeLesson(*lesson);
    std::string reason;
    if (s.write(s.target, bytes, &reason)) {
      s.failing.store(false);
      s.written.fetch_add(1);
    } else {
      {
        std::lock_guard lock(s.mutex);
        s.lastFailure = reason;
      }
      s.failing.store(true);
      s.failed.fetch_add(1);
      if (!s.reported) {
        s.reported = true;
        std::cerr << "ocrelis: the lesson cannot be kept in " << s.target.string() << " (" << reason
                  << "); the measurements go on, but a crash would lose them.\n";
      }
    }
  }
}

void SessionWriter::stopThread(bool writePending) {
  State& s = *m_state;
  {
    std::lock_guard lock(s.mutex);
    if (!writePending) {
      s.dropPending = true;
      if (s.pending) s.dropped.fetch_add(1);
      s.pending.reset();
    }
  }
  m_thread.request_stop();
}

void SessionWriter::finish() {
  if (!m_thread.joinable()) return;
  stopThread(true);
  m_thread.join();
}

bool SessionWriter::finishWithin(std::chrono::milliseconds limit) { return endWithin(true, limit); }

bool SessionWriter::abandonWithin(std::chrono::milliseconds limit) {
  return endWithin(false, limit);
}

bool SessionWriter::endWithin(bool writePending, std::chrono::milliseconds limit) {
  if (!m_thread.joinable()) return true;
  stopThread(writePending);
  State& s = *m_state;
  std::unique_lock lock(s.mutex);
  if (s.ended.wait_for(lock, limit, [&] { return s.done; })) {
    lock.unlock();
    m_thread.join();
    return true;
  }
  // A detached jthread is no longer joinable, so neither its destructor nor ours waits for it.
  m_thread.detach();
  return false;
}

void SessionWriter::abandon() {
  if (!m_thread.joinable()) return;
  stopThread(false);
  m_thread.join();
}

}  // namespace ocrelis::session
