#include "kinetics/KineticWorker.h"

#include <QMetaObject>
#include <vector>

#include "core/AppState.h"
#include "kinetics/core/Clock.h"
#include "platform/InstrumentPort.h"
#include "ui/InstrumentExchange.h"

namespace ocrelis::kinetics {

KineticWorker::KineticWorker(core::AppState& state, ui::InstrumentExchange& exchange, Clock& clock,
                             Handlers handlers, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_exchange(exchange),
      m_clock(&clock),
      m_handlers(std::move(handlers)) {}

KineticWorker::~KineticWorker() { abandon(); }

bool KineticWorker::start() {
  if (m_active || m_stopped) return false;
  m_abandoned = false;
  m_failed = false;
  // Taken here, on the GUI thread: the worker reads no field of the lesson.
  const KineticRun::Settings settings = KineticRun::settingsOf(m_state);
  auto work = [this, settings](platform::InstrumentPort& port) -> ui::InstrumentExchange::Reply {
    KineticRun run(settings, m_state, port, *m_clock, *this, m_abandoned);
    run.acquisition_cinetique();
    return std::vector<double>{};
  };
  // Posted after every event of the run, so they are all handled before the instrument is
  // free. A failed run has posted its link loss, which ends the application: nothing more.
  auto done = [this](ui::InstrumentExchange::Reply reply) {
    if (m_stopped || m_failed.load()) return;
    if (!reply) {
      m_failed = true;
      m_handlers.linkLost();
      return;
    }
    m_active = false;
    if (m_handlers.finished) m_handlers.finished();
  };
  // On the GUI thread at the application end, before the port is interrupted.
  auto cancel = [this] {
    m_abandoned = true;
    m_state.stop_cinetique = true;
    m_clock->wake();
  };
  if (!m_exchange.startInBackground(m_state.port_serie.get(), work, done, cancel)) return false;
  m_active = true;
  return true;
}

void KineticWorker::wakeRun() { m_clock->wake(); }

void KineticWorker::abandon() {
  if (m_stopped) return;
  m_stopped = true;
  if (m_active) m_exchange.abandon();
  m_active = false;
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
