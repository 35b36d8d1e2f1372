#include "classresults/core/GroupFileReader.h"

#include <algorithm>

namespace ocrelis::classresults {

GroupFileReader::GroupFileReader(Done done, std::function<GroupFile(const std::string&)> read,
                                 unsigned threads)
    : m_done(std::move(done)), m_read(std::move(read)) {
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this] { run(); });
}

GroupFileReader::~GroupFileReader() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  for (std::thread& t : m_threads) t.join();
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
      ++m_reading;
    }
    GroupFile file = m_read ? m_read(next.second) : readGroupFile(next.second, &m_stop);
    if (!m_stop) m_done(next.first, std::move(file));
    {
      // Counted as read only once handed over: waiting() never drops before `done` ran.
      std::lock_guard lock(m_mutex);
      --m_reading;
    }
    if (m_stop) return;
  }
}

}  // namespace ocrelis::classresults
