#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "classresults/core/ClassRows.h"

namespace ocrelis::classresults {

// Reads the groups' workbooks on a thread of its own, one after the other in the order they
// were added, so that a window adding forty files stays responsive. `done` runs on that
// thread for each file, with its position in the order of adding: it must hand the result to
// the GUI thread, never touch a widget. The destructor stops at the file being read and joins.
class GroupFileReader {
 public:
  using Done = std::function<void(std::size_t position, GroupFile file)>;
  explicit GroupFileReader(Done done,
                           std::function<GroupFile(const std::string&)> read = readGroupFile);
  ~GroupFileReader();
  GroupFileReader(const GroupFileReader&) = delete;
  GroupFileReader& operator=(const GroupFileReader&) = delete;

  // Queues a file; returns its position.
  std::size_t add(const std::string& path);
  // Files added and not yet read.
  std::size_t waiting() const;

 private:
  void run();

  Done m_done;
  std::function<GroupFile(const std::string&)> m_read;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::pair<std::size_t, std::string>> m_queue;
  std::size_t m_added = 0;
  std::size_t m_reading = 0;  // 1 while a file is being read
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace ocrelis::classresults
