/*
 * Records each link event as a string, in the order the workers raise them, through the callbacks
 * that events() hands to an InstrumentLink. One mutex guards the entries and the last model, so a
 * test thread can poll while workers append. Tests wire events() into the link, call waitFor with
 * an expected count, then compare entries() and model().
 */
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "instrument/InstrumentLink.h"
#include "support/WaitUntil.h"

namespace ocrelis::test {

// Records the events in the order the workers call them.
class EventLog {
 public:
  // Every callback captures this, so the log must outlive any link holding these callbacks.
  instrument::LinkEvents events() {
    instrument::LinkEvents e;
    e.showConnectionNotice = [this] { add("showConnectionNotice"); };
    e.closeConnectionNotice = [this] { add("closeConnectionNotice"); };
    e.showInitNotice = [this] { add("showInitNotice"); };
    e.closeInitNotice = [this] { add("closeInitNotice"); };
    // The model and its entry are stored under one lock, so whoever sees "modelKnown" also sees
    // the model.
    e.modelKnown = [this](const instrument::InstrumentModel& model) {
      std::lock_guard lock(m_mutex);
      m_model = model;
      m_entries.push_back("modelKnown");
    };
    // The "linkLost: " prefix lets tests match the entry with rfind while the reason varies.
    e.linkLost = [this](std::string reason) { add("linkLost: " + reason); };
    return e;
  }

  // Waits until the log holds `count` entries.
  bool waitFor(std::size_t count) {
    // entries() copies under the lock on each poll; this returns false if the count is not reached
    // within ten seconds.
    return waitUntil([&] { return entries().size() >= count; }, std::chrono::seconds(10));
  }

  // The model the last modelKnown carried.
  std::optional<instrument::InstrumentModel> model() const {
    std::lock_guard lock(m_mutex);
    return m_model;
  }

  // Returned by copy, so callers compare it without holding the lock.
  std::vector<std::string> entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
  }

 private:
  void add(std::string entry) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(std::move(entry));
  }

  // mutable so the const readers can lock it.
  mutable std::mutex m_mutex;
  std::vector<std::string> m_entries;
  std::optional<instrument::InstrumentModel> m_model;
};

}  // namespace ocrelis::test
