#include "simulator/VirtualInstrumentPort.h"

#include <utility>

namespace ocrelis::simulator {

namespace {

using platform::PortStatus;
using std::chrono::milliseconds;

}  // namespace

VirtualInstrumentPort::VirtualInstrumentPort(std::shared_ptr<VirtualInstrument> instrument)
    : m_instrument(std::move(instrument)) {}

VirtualInstrumentPort::~VirtualInstrumentPort() { close(); }

bool VirtualInstrumentPort::open(const std::string& device) {
  close();
  forgetFailure();
  if (device != VirtualInstrument::kDeviceName) {
    m_lastError = "cannot open " + device + ": no such device";
    return false;
  }
  std::string error;
  m_session = m_instrument->connect(error);
  if (m_session == 0) {
    m_lastError = "cannot open " + device + ": " + error;
    return false;
  }
  return true;
}

bool VirtualInstrumentPort::isOpen() const { return m_session != 0; }

void VirtualInstrumentPort::close() {
  if (m_session != 0) {
    m_instrument->disconnect(m_session);
    m_session = 0;
  }
  m_buffer.clear();
}

PortStatus VirtualInstrumentPort::write(std::string_view data, std::chrono::milliseconds) {
  if (const auto status = precheck(); status != PortStatus::Ok) return status;
  // The firmware takes the bytes at once: in memory, nothing is left to drain.
  if (m_instrument->transmit(m_session, data) != PortStatus::Ok) {
    return fail(PortStatus::Disconnected, "device unplugged");
  }
  return PortStatus::Ok;
}

std::size_t VirtualInstrumentPort::bytesAvailable() {
  if (m_session == 0 || m_disconnected) return m_buffer.size();
  return m_buffer.size() + m_instrument->bytesDue(m_session);
}

void VirtualInstrumentPort::interrupt() {
  m_interrupted.store(true);
  m_instrument->wake();
}

PortStatus VirtualInstrumentPort::precheck() {
  if (m_interrupted.load()) return fail(PortStatus::Interrupted, "interrupted");
  if (m_session == 0) return fail(PortStatus::Error, "port not open");
  if (m_disconnected) return fail(PortStatus::Disconnected, m_lastError);
  return PortStatus::Ok;
}

PortStatus VirtualInstrumentPort::fill(Clock::time_point deadline) {
  const auto status = m_instrument->receive(m_session, m_buffer, deadline, m_interrupted);
  switch (status) {
    case PortStatus::Ok:
      return status;
    case PortStatus::Timeout:
      m_lastError = "timed out";
      return status;
    case PortStatus::Interrupted:
      return fail(status, "interrupted");
    case PortStatus::Disconnected:
      return fail(status, "device unplugged");
    case PortStatus::Error:
      break;
  }
  return fail(PortStatus::Error, "read failed");
}

}  // namespace ocrelis::simulator
