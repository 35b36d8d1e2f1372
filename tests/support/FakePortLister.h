#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "platform/PortLister.h"

namespace ocrelis::test {

// Answers each list() with the next scripted list; the last one repeats. Safe to call from a
// worker while the test reads calls().
class FakePortLister final : public platform::PortLister {
 public:
  explicit FakePortLister(std::vector<std::vector<platform::PortInfo>> answers = {{}})
      : m_answers(std::move(answers)) {}

  std::vector<platform::PortInfo> list() override {
    std::lock_guard lock(m_mutex);
    const std::size_t index = std::min(m_calls, m_answers.size() - 1);
    ++m_calls;
    m_threads.push_back(std::this_thread::get_id());
    return m_answers[index];
  }

  std::size_t calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
  }

  // The thread of each call, in order.
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(m_mutex);
    return m_threads;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::vector<platform::PortInfo>> m_answers;
  std::size_t m_calls = 0;
  std::vector<std::thread::id> m_threads;
};

inline platform::PortInfo ftdiPort(const std::string& device) {
  return {device, "FT232R USB UART", "USB VID:PID=0403:6001 SER=A5"};
}
inline platform::PortInfo otherPort(const std::string& device) { return {device, "ttyS0", "n/a"}; }

}  // namespace ocrelis::test
