#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/InstrumentPort.h"

namespace ocrelis::test {

// An in-memory InstrumentPort. The test plays the device: it queues input with feed() (from
// any thread), unplugs with disconnect(), and reads back what was written and opened. All
// state is behind one mutex, so a worker may block in it while the test feeds it.
class ScriptedPort final : public platform::InstrumentPort {
 public:
  // Devices that open() accepts; others fail with "cannot open DEVICE".
  void allowDevice(const std::string& device);
  // Bytes that `device` sends each time it is opened (an instrument reporting its model).
  void greetOnOpen(const std::string& device, std::string bytes);
  void feed(std::string_view bytes);
  void disconnect();
  // A failure to return from the next write.
  void failWrites(platform::PortStatus status);
  std::string written() const;
  // The time limit given to the last write.
  std::chrono::milliseconds lastWriteTimeout() const;
  std::vector<std::string> openAttempts() const;
  std::string openDevice() const;
  // Waits until a reader is blocked waiting for input (or the time runs out).
  bool waitForBlockedReader(std::chrono::milliseconds timeout);

  bool open(const std::string& device) override;
  bool isOpen() const override;
  void close() override;
  platform::PortStatus write(std::string_view data, std::chrono::milliseconds timeout) override;
  platform::PortStatus waitReadable(std::chrono::milliseconds timeout) override;
  platform::PortStatus readByte(std::uint8_t& out, std::chrono::milliseconds timeout) override;
  platform::PortStatus readLine(std::string& out, std::chrono::milliseconds timeout,
                                std::size_t maxLength) override;
  std::size_t bytesAvailable() override;
  void interrupt() override;
  std::string lastError() const override;

 private:
  using Lock = std::unique_lock<std::mutex>;
  // Waits until `ready` holds or the port fails; Ok when ready.
  template <typename Ready>
  platform::PortStatus waitUntil(Lock& lock, std::chrono::milliseconds timeout, Ready ready);
  platform::PortStatus fail(platform::PortStatus status, std::string message);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::set<std::string> m_allowed;
  std::map<std::string, std::string> m_greetings;
  std::vector<std::string> m_openAttempts;
  std::string m_device;
  bool m_open = false;
  bool m_interrupted = false;
  bool m_disconnected = false;
  int m_blockedReaders = 0;
  platform::PortStatus m_writeFailure = platform::PortStatus::Ok;
  std::string m_input;
  std::string m_written;
  std::chrono::milliseconds m_lastWriteTimeout{0};
  std::string m_lastError;
};

}  // namespace ocrelis::test
