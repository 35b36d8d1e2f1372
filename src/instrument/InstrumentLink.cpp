#include "instrument/InstrumentLink.h"

#include <algorithm>

#include "instrument/InstrumentModel.h"
#include "instrument/PortScan.h"
#include "instrument/Protocol.h"

namespace ocrelis::instrument {

InstrumentLink::InstrumentLink(core::AppState& link, platform::PortLister& lister,
                               LinkEvents events, std::chrono::milliseconds scanPause)
    : m_link(link), m_lister(lister), m_events(std::move(events)), m_scanPause(scanPause) {}

InstrumentLink::~InstrumentLink() { stop(); }

void InstrumentLink::start() {
  {
    std::lock_guard lock(m_threadMutex);
    if (m_started || m_stopping) return;
    m_started = true;
  }
  scan();
  std::lock_guard lock(m_threadMutex);
  if (!m_stopping) startWorkerLocked();
}

bool InstrumentLink::startOnDevice(const std::string& device, std::string* error) {
  {
    std::lock_guard lock(m_threadMutex);
    if (m_started || m_stopping) {
      if (error != nullptr) *error = "the instrument link has already been started";
      return false;
    }
    m_started = true;
  }
  m_link.connexion = false;
  if (!m_link.port_serie) {
    if (error != nullptr) *error = "no serial port";
    return false;
  }
  platform::InstrumentPort& port = *m_link.port_serie;
  if (!port.open(device) || !port.isOpen()) {
    if (error != nullptr) *error = port.lastError();
    port.close();
    return false;
  }
  m_link.connexion = true;
  std::lock_guard lock(m_threadMutex);
  if (!m_stopping) startWorkerLocked();
  return true;
}

void InstrumentLink::stop() {
  {
    std::lock_guard lock(m_eventMutex);
    m_stopping = true;
  }
  {
    std::lock_guard lock(m_threadMutex);
    m_worker.request_stop();
  }
  // The model wait may block in a read with no time limit: only the port can release it.
  if (m_link.port_serie) m_link.port_serie->interrupt();
  if (m_worker.joinable()) m_worker.join();
}

void InstrumentLink::scan() {
  m_scannedDevice = essai_connexion(m_link, m_lister, m_silentPorts);
  m_openedAt = std::chrono::steady_clock::now();
}

void InstrumentLink::run(std::stop_token token) {
  for (;;) {
    if (!m_link.connexion && !attendre_connexion(token)) return;
    if (attendre_initialisation(token) != ModelWait::SilentPort) return;
    // The next matching port may be the instrument: try it at once.
    scan();
  }
}

bool InstrumentLink::attendre_connexion(std::stop_token token) {
  notify(m_events.showConnectionNotice);
  while (!m_link.connexion) {
    // The scans could run back to back; a short pause keeps a core free while the
    // instrument is missing, and stop() cuts it short.
    {
      std::unique_lock lock(m_pauseMutex);
      m_pause.wait_for(lock, token, m_scanPause, [] { return false; });
    }
    if (token.stop_requested()) return false;
    scan();
  }
  if (token.stop_requested()) return false;
  notify(m_events.closeConnectionNotice);
  return true;
}

InstrumentLink::ModelWait InstrumentLink::attendre_initialisation(std::stop_token token) {
  notify(m_events.showInitNotice);
  if (!m_link.port_serie) return ModelWait::Ended;
  platform::InstrumentPort& port = *m_link.port_serie;
  // Counted from the opening: the instrument reports itself when the port opens.
  std::optional<std::chrono::milliseconds> limit;
  if (m_scannedDevice) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_openedAt);
    limit = std::max(std::chrono::milliseconds(0), m_silentPortLimit - waited);
  }
  ExchangeError error;
  const auto byte = awaitByte(port, "AB", &error, limit);
  if (!byte) {
    // Interrupted is the application end releasing us, not a lost link.
    if (token.stop_requested() || error.status == platform::PortStatus::Interrupted) {
      return ModelWait::Ended;
    }
    if (error.status == platform::PortStatus::Timeout && m_scannedDevice) {
      port.close();
      m_link.connexion = false;
      m_silentPorts.insert(*m_scannedDevice);
      m_scannedDevice.reset();
      return ModelWait::SilentPort;
    }
    notify(m_events.closeInitNotice);
    std::lock_guard lock(m_eventMutex);
    if (!m_stopping && m_events.linkLost) m_events.linkLost(error.message);
    return ModelWait::Ended;
  }
  const InstrumentModel model = *modelForByte(*byte);
  notify(m_events.closeInitNotice);
  std::lock_guard lock(m_eventMutex);
  if (!m_stopping && m_events.modelKnown) m_events.modelKnown(model);
  return ModelWait::Known;
}

void InstrumentLink::startWorkerLocked() {
  m_worker = std::jthread([this](std::stop_token token) { run(token); });
}

void InstrumentLink::notify(const std::function<void()>& event) {
  std::lock_guard lock(m_eventMutex);
  if (!m_stopping && event) event();
}

}  // namespace ocrelis::instrument
