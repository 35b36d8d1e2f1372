#include "session/core/SessionWriter.h"

#include <iostream>

#include "session/core/DurableFile.h"
#include "session/core/LessonFormat.h"

namespace ocrelis::session {

SessionWriter::SessionWriter(std::filesystem::path target, WriteFile write)
    : m_target(std::move(target)),
      m_write(write ? std::move(write) : WriteFile(writeFileDurably)),
      m_thread([this](std::stop_token stop) { run(stop); }) {}

SessionWriter::~SessionWriter() { finish(); }

void SessionWriter::submit(Lesson lesson) {
  {
    std::lock_guard lock(m_mutex);
    m_submitted.fetch_add(1);
    if (m_pending) m_dropped.fetch_add(1);
    m_pending = std::move(lesson);
  }
  m_wake.notify_one();
}

void SessionWriter::run(std::stop_token stop) {
  for (;;) {
    std::optional<Lesson> lesson;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, stop, [&] { return m_pending.has_value(); });
      if (m_dropPending) return;
      if (!m_pending) return;  // stop requested with nothing left
      lesson = std::move(m_pending);
      m_pending.reset();
    }
    const std::string bytes = encodeLesson(*lesson);
    std::string reason;
    if (m_write(m_target, bytes, &reason)) {
      m_written.fetch_add(1);
    } else {
      m_failed.fetch_add(1);
      if (!m_reported) {
        m_reported = true;
        std::cerr << "ocrelis: the lesson cannot be kept in " << m_target.string() << " (" << reason
                  << "); the measurements go on, but a crash would lose them.\n";
      }
    }
  }
}

void SessionWriter::end(bool writePending) {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard lock(m_mutex);
    if (!writePending) {
      m_dropPending = true;
      if (m_pending) m_dropped.fetch_add(1);
      m_pending.reset();
    }
  }
  m_thread.request_stop();
  m_thread.join();
}

void SessionWriter::finish() { end(true); }

void SessionWriter::abandon() { end(false); }

}  // namespace ocrelis::session
