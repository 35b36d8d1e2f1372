#pragma once

#include <atomic>
#include <string>

#include "core/Absorbance.h"
#include "instrument/Protocol.h"

namespace ocrelis::core {
struct AppState;
}
namespace ocrelis::platform {
class InstrumentPort;
}

namespace ocrelis::kinetics {

class Clock;

// What a run hands over, in the order it happens. Called on the worker thread; the receiver
// posts each call to the GUI thread and must not block.
class RunEvents {
 public:
  virtual ~RunEvents() = default;
  virtual void timerText(const std::string& text) = 0;
  // One point: the absorbance and its nominal time stamp in seconds and in minutes.
  virtual void point(core::Absorbance absorbance, int seconds, double minutes) = 0;
  // The embedded graph should be redrawn (skipped there while the stop request is set).
  virtual void redraw() = 0;
  // The link failed: the stop request is already set; nothing follows.
  virtual void linkLost() = 0;
  // The run's end steps, with the last hours-minutes-seconds text it computed.
  virtual void ended(const std::string& lastText) = 0;
};

// One kinetic run (acquisition_cinetique): the countdown of the delay, then a measurement
// every interval until the duration is covered or the stop request is set.
//
// It takes the run's settings by value, reads the atomic stop_cinetique, measures on the port
// it is given, and writes only the run's own fields (temps, mesure_en_cours), which nothing
// else reads while it runs. The points go out through RunEvents: the GUI thread
// appends them, so the three sequences are written by one thread.
//
// The run sleeps on the clock between tests instead of polling it: it wakes at the next whole
// second of the timer or the next due measurement, whichever is first, and at once on
// Clock::wake() (Stop, application end).
class KineticRun {
 public:
  // The settings of the last Start, taken by value on the GUI thread before the run begins.
  struct Settings {
    int delai = 0;
    int intervalle = 10;
    int dureeTotale = 20;
  };
  static Settings settingsOf(const core::AppState& state);

  // `abandoned` is the application end: no further measurement and no further event.
  KineticRun(Settings settings, core::AppState& state, platform::InstrumentPort& port, Clock& clock,
             RunEvents& events, const std::atomic<bool>& abandoned);
  // The same with the state's settings, read on the calling thread.
  KineticRun(core::AppState& state, platform::InstrumentPort& port, Clock& clock, RunEvents& events,
             const std::atomic<bool>& abandoned)
      : KineticRun(settingsOf(state), state, port, clock, events, abandoned) {}

  // The worker body; returns when the run has ended.
  void acquisition_cinetique();

 private:
  // One measurement; false when the run must end at once (failure or application end).
  bool mesures_cinetique();
  bool stopped() const;
  void show(const std::string& text);
  bool fail(const instrument::ExchangeError& error);

  const Settings m_settings;
  core::AppState& m_state;
  platform::InstrumentPort& m_port;
  Clock& m_clock;
  RunEvents& m_events;
  const std::atomic<bool>& m_abandoned;
  std::string m_shown;
};

}  // namespace ocrelis::kinetics
