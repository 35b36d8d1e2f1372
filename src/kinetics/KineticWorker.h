#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "core/Absorbance.h"
#include "kinetics/core/KineticRun.h"

namespace ocrelis::core {
struct AppState;
}
namespace ocrelis::ui {
class InstrumentExchange;
}

namespace ocrelis::kinetics {

class Clock;

// Runs one kinetic run at a time on the instrument exchange's worker (so the exchange is busy
// while it runs) and hands everything the run issues to the GUI thread, in order, through
// queued calls on this object. The worker never touches a widget; the handlers below run on
// the GUI thread.
class KineticWorker : public QObject, private RunEvents {
  Q_OBJECT
 public:
  struct Handlers {
    std::function<void(const QString&)> timerText;
    std::function<void(core::Absorbance, int seconds, double minutes)> point;
    std::function<void()> redraw;
    std::function<void()> linkLost;
    std::function<void(const QString& lastText)> ended;
    // The worker has ended (after `ended`): the instrument is free again.
    std::function<void()> finished;
  };

  KineticWorker(core::AppState& state, ui::InstrumentExchange& exchange, Clock& clock,
                Handlers handlers, QObject* parent = nullptr);
  ~KineticWorker() override;

  void setClock(Clock& clock) { m_clock = &clock; }
  Clock& clock() const { return *m_clock; }

  // Starts a run. False while the exchange is busy; a worker that cannot start is a link loss.
  bool start();
  // True from start() until the GUI thread has handled `finished`; a run that failed stays
  // active until the application end.
  bool isActive() const { return m_active; }
  // Stop pressed: the run sees the stop request at once rather than at its next due moment.
  void wakeRun();
  // Application end: no further measurement and no further display change; a wait for a
  // reply is released by interrupting the port (the exchange's abandon). Idempotent.
  void abandon();

 private:
  void timerText(const std::string& text) override;
  void point(core::Absorbance absorbance, int seconds, double minutes) override;
  void redraw() override;
  void linkLost() override;
  void ended(const std::string& lastText) override;
  void post(std::function<void()> work);

  core::AppState& m_state;
  ui::InstrumentExchange& m_exchange;
  Clock* m_clock;
  Handlers m_handlers;
  std::atomic<bool> m_abandoned{false};
  std::atomic<bool> m_failed{false};
  bool m_active = false;
  bool m_stopped = false;  // GUI thread: abandon() was called
};

}  // namespace ocrelis::kinetics
