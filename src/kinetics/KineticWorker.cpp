#include "kinetics/KineticWorker.h"

#include <QMetaObject>
#include <system_error>

#include "core/AppState.h"
#include "kinetics/core/Clock.h"

namespace ocrelis::kinetics {

KineticWorker::KineticWorker(core::AppState& state, Clock& clock, Handlers handlers,
                             QObject* parent)
    : QObject(parent), m_state(state), m_clock(&clock), m_handlers(std::move(handlers)) {}

KineticWorker::~KineticWorker() { abandon(); }

bool KineticWorker::start() {
  if (m_active || m_stopped) return false;
  join();
  m_abandoned = false;
  m_failed = false;
  try {
    m_thread = std::thread([this] {
      KineticRun run(m_state, *m_state.port_serie, *m_clock, *this, m_abandoned);
      run.acquisition_cinetique();
      // Posted last, so every event of the run is handled before the instrument is free.
      // A failed run posts nothing more: the link-loss shutdown ends the application.
      if (!m_failed.load()) {
        post([this] {
          join();
          m_active = false;
          if (m_handlers.finished) m_handlers.finished();
        });
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  m_active = true;
  return true;
}

void KineticWorker::wakeRun() { m_clock->wake(); }

void KineticWorker::abandon() {
  if (m_stopped) return;
  m_stopped = true;
  if (m_thread.joinable()) {
    m_abandoned = true;
    m_state.stop_cinetique = true;
    m_clock->wake();
    if (m_state.port_serie) m_state.port_serie->interrupt();
  }
  join();
  m_active = false;
}

void KineticWorker::join() {
  if (m_thread.joinable()) m_thread.join();
}

void KineticWorker::post(std::function<void()> work) {
  if (m_abandoned.load()) return;
  QMetaObject::invokeMethod(
      this,
      [this, work = std::move(work)] {
        if (!m_stopped) work();
      },
      Qt::QueuedConnection);
}

void KineticWorker::timerText(const std::string& text) {
  post([this, text = QString::fromStdString(text)] { m_handlers.timerText(text); });
}

void KineticWorker::point(core::Absorbance absorbance, int seconds, double minutes) {
  post([this, absorbance, seconds, minutes] { m_handlers.point(absorbance, seconds, minutes); });
}

void KineticWorker::redraw() {
  post([this] { m_handlers.redraw(); });
}

void KineticWorker::linkLost() {
  m_failed = true;
  post([this] { m_handlers.linkLost(); });
}

void KineticWorker::ended(const std::string& lastText) {
  post([this, text = QString::fromStdString(lastText)] { m_handlers.ended(text); });
}

}  // namespace ocrelis::kinetics
