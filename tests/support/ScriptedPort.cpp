#include "support/ScriptedPort.h"

namespace ocrelis::test {

using platform::PortStatus;

void ScriptedPort::allowDevice(const std::string& device) {
  std::lock_guard lock(m_mutex);
  m_allowed.insert(device);
}

void ScriptedPort::greetOnOpen(const std::string& device, std::string bytes) {
  std::lock_guard lock(m_mutex);
  m_greetings[device] = std::move(bytes);
}

void ScriptedPort::feed(std::string_view bytes) {
  std::lock_guard lock(m_mutex);
  m_input.append(bytes);
  m_changed.notify_all();
}

void ScriptedPort::disconnect() {
  std::lock_guard lock(m_mutex);
  m_disconnected = true;
  m_changed.notify_all();
}

void ScriptedPort::failWrites(PortStatus status) {
  std::lock_guard lock(m_mutex);
  m_writeFailure = status;
}

std::string ScriptedPort::written() const {
  std::lock_guard lock(m_mutex);
  return m_written;
}

std::chrono::milliseconds ScriptedPort::lastWriteTimeout() const {
  std::lock_guard lock(m_mutex);
  return m_lastWriteTimeout;
}

std::vector<std::string> ScriptedPort::openAttempts() const {
  std::lock_guard lock(m_mutex);
  return m_openAttempts;
}

std::string ScriptedPort::openDevice() const {
  std::lock_guard lock(m_mutex);
  return m_open ? m_device : std::string();
}

bool ScriptedPort::waitForBlockedReader(std::chrono::milliseconds timeout) {
  Lock lock(m_mutex);
  return m_changed.wait_for(lock, timeout, [&] { return m_blockedReaders > 0; });
}

bool ScriptedPort::open(const std::string& device) {
  std::lock_guard lock(m_mutex);
  m_openAttempts.push_back(device);
  m_open = false;
  if (m_allowed.count(device) == 0) {
    m_lastError = "cannot open " + device;
    return false;
  }
  m_open = true;
  m_device = device;
  m_disconnected = false;
  if (const auto greeting = m_greetings.find(device); greeting != m_greetings.end()) {
    m_input.append(greeting->second);
    m_changed.notify_all();
  }
  return true;
}

bool ScriptedPort::isOpen() const {
  std::lock_guard lock(m_mutex);
  return m_open;
}

void ScriptedPort::close() {
  std::lock_guard lock(m_mutex);
  m_open = false;
}

PortStatus ScriptedPort::write(std::string_view data, std::chrono::milliseconds timeout) {
  Lock lock(m_mutex);
  m_lastWriteTimeout = timeout;
  if (m_interrupted) return fail(PortStatus::Interrupted, "interrupted");
  if (!m_open) return fail(PortStatus::Error, "port not open");
  if (m_disconnected) return fail(PortStatus::Disconnected, "device gone");
  if (m_writeFailure != PortStatus::Ok) return fail(m_writeFailure, "scripted write failure");
  m_written.append(data);
  return PortStatus::Ok;
}

template <typename Ready>
PortStatus ScriptedPort::waitUntil(Lock& lock, std::chrono::milliseconds timeout, Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (m_interrupted) return fail(PortStatus::Interrupted, "interrupted");
    if (!m_open) return fail(PortStatus::Error, "port not open");
    if (m_disconnected) return fail(PortStatus::Disconnected, "device gone");
    if (ready()) return PortStatus::Ok;
    ++m_blockedReaders;
    m_changed.notify_all();
    const auto woke = m_changed.wait_until(lock, deadline);
    --m_blockedReaders;
    if (woke == std::cv_status::timeout && !ready() && !m_interrupted && !m_disconnected) {
      return fail(PortStatus::Timeout, "timed out");
    }
  }
}

PortStatus ScriptedPort::waitReadable(std::chrono::milliseconds timeout) {
  Lock lock(m_mutex);
  return waitUntil(lock, timeout, [&] { return !m_input.empty(); });
}

PortStatus ScriptedPort::readByte(std::uint8_t& out, std::chrono::milliseconds timeout) {
  Lock lock(m_mutex);
  const auto status = waitUntil(lock, timeout, [&] { return !m_input.empty(); });
  if (status != PortStatus::Ok) return status;
  out = static_cast<std::uint8_t>(m_input.front());
  m_input.erase(0, 1);
  return PortStatus::Ok;
}

PortStatus ScriptedPort::readLine(std::string& out, std::chrono::milliseconds timeout,
                                  std::size_t maxLength) {
  Lock lock(m_mutex);
  const auto status = waitUntil(lock, timeout, [&] {
    return m_input.find('\n') != std::string::npos || m_input.size() >= maxLength;
  });
  if (status != PortStatus::Ok) return status;
  const auto end = m_input.find('\n');
  if (end == std::string::npos || end >= maxLength) {
    m_input.erase(0, maxLength);
    return fail(PortStatus::Error, "reply line too long");
  }
  out = m_input.substr(0, end + 1);
  m_input.erase(0, end + 1);
  return PortStatus::Ok;
}

std::size_t ScriptedPort::bytesAvailable() {
  std::lock_guard lock(m_mutex);
  return m_input.size();
}

void ScriptedPort::interrupt() {
  std::lock_guard lock(m_mutex);
  m_interrupted = true;
  m_changed.notify_all();
}

std::string ScriptedPort::lastError() const {
  std::lock_guard lock(m_mutex);
  return m_lastError;
}

PortStatus ScriptedPort::fail(PortStatus status, std::string message) {
  m_lastError = std::move(message);
  return status;
}

}  // namespace ocrelis::test
