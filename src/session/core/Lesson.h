#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "core/AppState.h"

namespace ocrelis::session {

using XConcentrationText = core::XConcentrationText;

// A lesson as the session file keeps it: the lesson and when it was written.
struct Lesson : core::Lesson {
  std::int64_t savedAtMs = 0;  // when it was written, milliseconds since the epoch (UTC)

  friend bool operator==(const Lesson&, const Lesson&) = default;
};

// The lesson the state holds now (savedAtMs is the caller's).
Lesson lessonFromState(const core::AppState& state);

// Puts the lesson's data into the state. The wavelengths and the selected wavelength are the
// running instrument's and stay as they are; the spectrum is taken only when `withSpectrum`.
void applyLesson(const Lesson& lesson, core::AppState& state, bool withSpectrum);

// The same instrument model: the same wavelengths.
bool sameModel(const Lesson& lesson, const std::vector<int>& wavelengths);

// Counts of what a lesson measured, for the question that offers it back.
struct LessonContents {
  bool spectrum = false;
  int standards = 0;  // standard cuvettes with a measured absorbance
  int xReadings = 0;  // the X history, or 1 for an X absorbance not yet in it
  int kineticsPoints = 0;
  bool any() const { return spectrum || standards > 0 || xReadings > 0 || kineticsPoints > 0; }
};
LessonContents contentsOf(const Lesson& lesson);

// What a lesson measured, the parts present only: "spectre, 5 étalons, 3 mesures de X,
// 121 points de cinétique".
QString contentsText(const Lesson& lesson);
// When it was written, in local time: "16/12/2026 à 10:42"; "" for a date no calendar holds.
QString savedAtText(const Lesson& lesson);

// "Une séance interrompue le 16/12/2026 à 10:42 contient des mesures (spectre, 5 étalons,
// 3 mesures de X, 121 points de cinétique) à 630 nm.\nVoulez-vous les reprendre ?", the date
// in local time, the parts present only, the wavelength only when one was selected.
QString offerText(const Lesson& lesson);

}  // namespace ocrelis::session
