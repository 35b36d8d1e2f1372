#include "platform/BufferedPort.h"

namespace ocrelis::platform {

using std::chrono::milliseconds;

PortStatus BufferedPort::waitReadable(milliseconds timeout) {
  if (const auto status = precheck(); status != PortStatus::Ok) return status;
  if (!m_buffer.empty()) return PortStatus::Ok;
  return fill(deadlineAfter(now(), timeout));
}

PortStatus BufferedPort::readByte(std::uint8_t& out, milliseconds timeout) {
  if (const auto status = precheck(); status != PortStatus::Ok) return status;
  if (m_buffer.empty()) {
    if (const auto status = fill(deadlineAfter(now(), timeout)); status != PortStatus::Ok)
      return status;
  }
  out = static_cast<std::uint8_t>(m_buffer.front());
  m_buffer.erase(0, 1);
  return PortStatus::Ok;
}

PortStatus BufferedPort::readLine(std::string& out, milliseconds timeout, std::size_t maxLength) {
  if (const auto status = precheck(); status != PortStatus::Ok) return status;
  const auto deadline = deadlineAfter(now(), timeout);
  std::size_t searched = 0;
  bool filled = false;
  for (;;) {
    // Bytes stay buffered until the whole line is there: a timeout loses nothing.
    const auto end = m_buffer.find('\n', searched);
    if (end != std::string::npos && end < maxLength) {
      out.assign(m_buffer, 0, end + 1);
      m_buffer.erase(0, end + 1);
      return PortStatus::Ok;
    }
    if (m_buffer.size() >= maxLength) {
      m_buffer.erase(0, maxLength);
      return fail(PortStatus::Error, "reply line too long");
    }
    // Bytes that keep coming do not stretch the time limit (a port that is always ready
    // never makes the fill wait). A first fill is always tried: a zero limit reads what waits.
    if (filled && now() >= deadline) {
      m_lastError = "timed out: the line goes on";
      return PortStatus::Timeout;
    }
    searched = m_buffer.size();
    if (const auto status = fill(deadline); status != PortStatus::Ok) return status;
    filled = true;
  }
}

PortStatus BufferedPort::fail(PortStatus status, std::string message) {
  if (status == PortStatus::Disconnected) m_disconnected = true;
  m_lastError = std::move(message);
  return status;
}

void BufferedPort::forgetFailure() {
  m_disconnected = false;
  m_lastError.clear();
}

}  // namespace ocrelis::platform
