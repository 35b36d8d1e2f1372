#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "classresults/core/ClassRows.h"

namespace ocrelis::classresults {

// Reads the groups' workbooks on threads of their own (one a core, at most kMaxThreads), so
// that a window adding forty files stays responsive and the reading uses the machine. Files
// are taken in the order they were added but may finish out of it: `done` runs on a reader
// thread for each file, with its position in the order of adding; it must hand the result to
// the GUI thread, never touch a widget. The destructor stops the files being read,
// hands nothing more over, and joins.
class GroupFileReader {
 public:
  using Done = std::function<void(std::size_t position, GroupFile file)>;
  static constexpr unsigned kMaxThreads = 4;

  // `threads` 0: one a core. No `read`: readGroupFile, which the destructor cancels, so that
  // closing the window never waits for a file to be read whole.
  explicit GroupFileReader(Done done, std::function<GroupFile(const std::string&)> read = {},
                           unsigned threads = 0);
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
  std::size_t m_reading = 0;  // files being read now
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_threads;
};

}  // namespace ocrelis::classresults
