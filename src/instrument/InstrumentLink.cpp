#include "instrument/InstrumentLink.h"

#include "instrument/InstrumentModel.h"
#include "instrument/PortScan.h"
#include "instrument/Protocol.h"

namespace ocrelis::instrument {

InstrumentLink::InstrumentLink(core::AppState& state, platform::PortLister& lister,
                               LinkEvents events, std::chrono::milliseconds scanPause)
    : m_state(state), m_lister(lister), m_events(std::move(events)), m_scanPause(scanPause) {}

InstrumentLink::~InstrumentLink() { stop(); }

void InstrumentLink::start() {
  {
    std::lock_guard lock(m_threadMutex);
    if (m_started || m_stopping) return;
    m_started = true;
  }
  essai_connexion(m_state, m_lister);
  std::lock_guard lock(m_threadMutex);
  if (m_stopping) return;
  if (m_state.connexion) {
    startModelWaitLocked();
  } else {
    m_connectionThread = std::jthread([this](std::stop_token token) { attendre_connexion(token); });
  }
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
  m_state.connexion = false;
  if (!m_state.port_serie) {
    if (error != nullptr) *error = "no serial port";
    return false;
  }
  platform::InstrumentPort& port = *m_state.port_serie;
  if (!port.open(device) || !port.isOpen()) {
    if (error != nullptr) *error = port.lastError();
    port.close();
    return false;
  }
  m_state.connexion = true;
  std::lock_guard lock(m_threadMutex);
  if (!m_stopping) startModelWaitLocked();
  return true;
}

void InstrumentLink::stop() {
  {
    std::lock_guard lock(m_eventMutex);
    m_stopping = true;
  }
  {
    std::lock_guard lock(m_threadMutex);
    m_connectionThread.request_stop();
    m_modelThread.request_stop();
  }
  // The model wait blocks in a read with no time limit: only the port can release it.
  if (m_state.port_serie) m_state.port_serie->interrupt();
  // Once the connection wait has ended, nothing can start the model wait any more (it checks
  // m_stopping under m_threadMutex), so the second join is not racing with a start.
  if (m_connectionThread.joinable()) m_connectionThread.join();
  if (m_modelThread.joinable()) m_modelThread.join();
}

void InstrumentLink::attendre_connexion(std::stop_token token) {
  notify(m_events.showConnectionNotice);
  while (!m_state.connexion) {
    // The scans could run back to back; a short pause keeps a core free while the
    // instrument is missing, and stop() cuts it short.
    {
      std::unique_lock lock(m_pauseMutex);
      m_pause.wait_for(lock, token, m_scanPause, [] { return false; });
    }
    if (token.stop_requested()) return;
    essai_connexion(m_state, m_lister);
  }
  if (token.stop_requested()) return;
  notify(m_events.closeConnectionNotice);
  std::lock_guard lock(m_threadMutex);
  if (!m_stopping) startModelWaitLocked();
}

void InstrumentLink::attendre_initialisation(std::stop_token token) {
  notify(m_events.showInitNotice);
  if (!m_state.port_serie) return;
  ExchangeError error;
  const auto byte = awaitByte(*m_state.port_serie, "AB", &error, std::nullopt);
  if (!byte) {
    // Interrupted is the application end releasing us, not a lost link.
    if (token.stop_requested() || error.status == platform::PortStatus::Interrupted) return;
    notify(m_events.closeInitNotice);
    std::lock_guard lock(m_eventMutex);
    if (!m_stopping && m_events.linkLost) m_events.linkLost(error.message);
    return;
  }
  const auto model = modelForByte(*byte);
  m_state.liste_longueurs_onde = model->wavelengths;
  m_state.image_spectre_fond = model->background;
  notify(m_events.closeInitNotice);
  notify(m_events.modelKnown);
}

void InstrumentLink::startModelWaitLocked() {
  m_modelThread = std::jthread([this](std::stop_token token) { attendre_initialisation(token); });
}

void InstrumentLink::notify(const std::function<void()>& event) {
  std::lock_guard lock(m_eventMutex);
  if (!m_stopping && event) event();
}

}  // namespace ocrelis::instrument
