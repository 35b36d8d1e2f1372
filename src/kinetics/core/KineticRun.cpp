#include "kinetics/core/KineticRun.h"

#include <algorithm>
#include <cmath>

#include "core/AppState.h"
#include "instrument/Instrument.h"
#include "kinetics/core/Clock.h"
#include "kinetics/core/TimeTexts.h"
#include "platform/FailureLog.h"

namespace ocrelis::kinetics {

namespace {
// Wakes just past a whole second, so that a clock read at the deadline is surely beyond it.
constexpr double kPastTheSecond = 1e-6;
// Clock readings are doubles: an elapsed time that comes out a rounding error short of a whole
// second (a due moment minus the origin) is that second.
constexpr double kReadingSlack = 1e-9;
}  // namespace

KineticRun::KineticRun(Settings settings, core::AppState& state, platform::InstrumentPort& port,
                       Clock& clock, RunEvents& events, const std::atomic<bool>& abandoned)
    : m_settings(settings),
      m_state(state),
      m_port(port),
      m_clock(clock),
      m_events(events),
      m_abandoned(abandoned) {}

KineticRun::Settings KineticRun::settingsOf(const core::AppState& state) {
  return {state.delai.value_or(0), state.intervalle.value_or(10), state.duree_totale.value_or(20)};
}

bool KineticRun::stopped() const { return m_state.stop_cinetique.load() || m_abandoned.load(); }

void KineticRun::show(const std::string& text) {
  // Only changes go to the GUI thread: a test at every due moment repeats most texts.
  if (text == m_shown || m_abandoned.load()) return;
  m_shown = text;
  m_events.timerText(text);
}

void KineticRun::acquisition_cinetique() {
  core::AppState& s = m_state;
  const int d = m_settings.delai;
  const int interval = m_settings.intervalle;
  const int duration = m_settings.dureeTotale;
  std::string lastText = kZeroTimerText;

  // Countdown.
  const double t0 = m_clock.now();
  double remaining = d;
  while (remaining > 0 && !stopped()) {
    const double now = m_clock.now();
    remaining = d - (now - t0);
    lastText = remaining > 0 ? hmsText(remaining) : std::string(kZeroTimerText);
    show(lastText);
    if (remaining <= 0) break;
    // The text changes once the remaining time falls below its whole seconds.
    m_clock.waitUntil(t0 + (d - std::floor(remaining)) + kPastTheSecond);
  }

  s.temps = 0;
  const double origin = m_clock.now();
  double reference = origin;
  if (!stopped() && !mesures_cinetique()) return;

  while (*s.temps <= 60 * duration && !stopped()) {
    const double now = m_clock.now();
    const double elapsed = now - origin + kReadingSlack;
    if (!s.mesure_en_cours.value_or(false)) {
      lastText = hmsText(elapsed);
      show(lastText);
    }
    // Measured from the test that started the last measurement: lateness carries over.
    const double due = reference + interval;
    if (now >= due) {
      reference = now;
      if (!mesures_cinetique()) return;
      continue;
    }
    const double nextSecond = origin + std::floor(elapsed) + 1.0 + kPastTheSecond;
    m_clock.waitUntil(std::min(due, nextSecond));
  }

  if (m_abandoned.load()) return;
  m_events.ended(lastText);
}

bool KineticRun::mesures_cinetique() {
  core::AppState& s = m_state;
  s.mesure_en_cours = true;
  show(kMeasuringText);
  instrument::ExchangeError error;
  const auto reading = instrument::Instrument(m_port).absorbance(&error);
  if (!reading) return fail(error);
  if (m_abandoned.load()) return false;

  const int stamp = *s.temps + m_settings.delai;
  m_events.point(core::absorbanceFromReading(*reading), stamp, stamp / 60.0);
  s.temps = *s.temps + m_settings.intervalle;
  s.mesure_en_cours = false;
  m_events.redraw();
  return true;
}

bool KineticRun::fail(const instrument::ExchangeError& error) {
  // An interrupted port is the application end releasing the wait: no warning then.
  if (error.status == platform::PortStatus::Interrupted || m_abandoned.load()) return false;
  platform::logFailure("the link with the instrument is lost during a kinetic run", error.message);
  m_state.stop_cinetique = true;
  m_events.linkLost();
  return false;
}

}  // namespace ocrelis::kinetics
