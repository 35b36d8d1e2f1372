#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "instrument/InstrumentLink.h"

namespace ocrelis::instrument::testing {

// Records the events in the order the workers call them.
class EventLog {
 public:
  LinkEvents events() {
    LinkEvents e;
    e.showConnectionNotice = [this] { add("showConnectionNotice"); };
    e.closeConnectionNotice = [this] { add("closeConnectionNotice"); };
    e.showInitNotice = [this] { add("showInitNotice"); };
    e.closeInitNotice = [this] { add("closeInitNotice"); };
    e.modelKnown = [this] { add("modelKnown"); };
    e.linkLost = [this](std::string reason) { add("linkLost: " + reason); };
    return e;
  }

  // Waits until the log holds `count` entries.
  bool waitFor(std::size_t count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10),
                              [&] { return m_entries.size() >= count; });
  }

  std::vector<std::string> entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
  }

 private:
  void add(std::string entry) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(std::move(entry));
    m_changed.notify_all();
  }

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_entries;
};

}  // namespace ocrelis::instrument::testing
