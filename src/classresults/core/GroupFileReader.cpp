#include "classresults/core/GroupFileReader.h"

namespace ocrelis::classresults {

GroupFileReader::GroupFileReader(Done done, std::function<GroupFile(const std::string&)> read)
    : m_done(std::move(done)), m_read(std::move(read)), m_thread([this] { run(); }) {}

GroupFileReader::~GroupFileReader() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

std::size_t GroupFileReader::add(const std::string& path) {
  std::size_t position = 0;
  {
    std::lock_guard lock(m_mutex);
    position = m_added++;
    m_queue.emplace_back(position, path);
  }
  m_wake.notify_one();
  return position;
}

std::size_t GroupFileReader::waiting() const {
  std::lock_guard lock(m_mutex);
  return m_queue.size() + m_reading;
}

void GroupFileReader::run() {
  for (;;) {
    std::pair<std::size_t, std::string> next;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
      if (m_stop) return;
      next = std::move(m_queue.front());
      m_queue.pop_front();
      m_reading = 1;
    }
    GroupFile file = m_read(next.second);
    {
      std::lock_guard lock(m_mutex);
      m_reading = 0;
    }
    if (m_stop) return;
    m_done(next.first, std::move(file));
  }
}

}  // namespace ocrelis::classresults
