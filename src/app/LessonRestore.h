#pragma once

#include <functional>
#include <optional>
#include <string>

#include "session/core/Lesson.h"

namespace ocrelis::app {

class Application;

// Brings an interrupted lesson back into the state and has the screens redraw it; the
// spectrum waits for the instrument's model, and the information bar says once when the
// chosen wavelength is not the one of the restored measurements.
class LessonRestore {
 public:
  // `changed` is called when the lesson changed after restore() (the spectrum came in).
  LessonRestore(Application& app, std::function<void()> changed);

  // The data of `lesson` replace the state's; the wavelengths stay the running instrument's.
  void restore(const session::Lesson& lesson);
  // The instrument reported its model: a restored spectrum is kept if the models agree.
  void modelKnown();
  // After a change: tells once about a chosen wavelength other than the restored one.
  void sayWavelengthDifference();

 private:
  Application& m_app;
  std::function<void()> m_changed;
  // A restored lesson whose spectrum waits for the instrument's model.
  std::optional<session::Lesson> m_pendingSpectrum;
  // The wavelength the restored calibration or kinetics were measured at, "" when none.
  std::string m_restoredWavelength;
  std::string m_wavelengthTold;
};

}  // namespace ocrelis::app
