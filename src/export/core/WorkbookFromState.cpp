/*
 * Builds the visible sheets of an export from a lesson's state and pairs a state with the lesson
 * record the hidden sheet needs. workbookFromState adds the spectrum, law and kinetics sheets
 * separately, each only when its data exists. The law sheet's slope and calibration result are
 * computed at call time from the current lists. lessonOfState copies the state into a record and
 * rewrites the entries from the concentrations. workbookFromLesson runs the same build on such a
 * record and attaches it.
 */
#include "export/core/WorkbookFromState.h"

#include "calibration/core/CalibrationResult.h"
#include "calibration/core/ProportionalModel.h"
#include "kinetics/core/KineticsModel.h"

namespace ocrelis::export_ {

WorkbookContent workbookFromState(const core::Lesson& state, bool rescue) {
  WorkbookContent content;
  content.wavelengthLabel = state.longueur_onde_selection;
  if (!state.liste_absorbances_spectre.empty()) {
    content.spectrum = SpectrumSheet{state.liste_longueurs_onde, state.liste_absorbances_spectre};
  }
  // A pair needs both lists non-empty; with rescue set, an X history alone is enough to open the
  // law sheet.
  const bool pairs = !state.liste_concentrations.empty() && !state.liste_absorbances.empty();
  if (pairs || (rescue && !state.liste_valeur_abs_cuveX.empty())) {
    LawSheet law;
    law.concentrations = state.liste_concentrations;
    law.absorbances = state.liste_absorbances;
    law.unit = state.unite;
    law.xConcentrations = state.liste_valeur_concentration_cuveX;
    law.xAbsorbances = state.liste_valeur_abs_cuveX;
    // Fitted now, to the pairs as they stand at the export.
    law.equationText = calibration::equationText(
        calibration::slope(state.liste_concentrations, state.liste_absorbances));
    // The single X reading counts only above core::kNoValue; otherwise nullopt goes to the
    // calibration, so no X result is asked for.
    const bool xPresent = state.valeur_abs_cuveX.value() > core::kNoValue;
    law.result = calibration::calibrationResult(
        state.liste_concentrations, state.liste_absorbances,
        xPresent ? std::optional<double>(state.valeur_abs_cuveX.value()) : std::nullopt,
        calibration::pairCuvettes(state.concentrations, state.absorbances,
                                  state.liste_concentrations.size()));
    // Run only when a result exists, since it works on *law.result together with the X history.
    if (law.result) calibration::checkXReadings(*law.result, state.liste_valeur_abs_cuveX);
    content.law = std::move(law);
  }
  if (!state.liste_absorbance_cinetique.empty()) {
    std::vector<double> minutes;
    // The sheet keeps the times in whole seconds, and only the model gets minutes; 90 s becomes
    // 1.5 min.
    for (int seconds : state.liste_temps) minutes.push_back(seconds / 60.0);
    content.kinetics =
        KineticsSheet{state.liste_temps, state.liste_absorbance_cinetique,
                      kinetics::kineticsModel(minutes, state.liste_absorbance_cinetique)};
  }
  return content;
}

LessonRecord lessonOfState(const core::Lesson& state) {
  LessonRecord lesson;
  // Assigning through the base reference copies every Lesson field and leaves the record's own
  // fields at their defaults.
  static_cast<core::Lesson&>(lesson) = state;
  // Without the widgets' texts the entries read as their concentrations.
  for (std::size_t i = 0; i < lesson.saisies.size(); ++i) {
    // An entry with no concentration keeps the text copied from the state.
    if (const auto& c = state.concentrations[i]) lesson.saisies[i] = core::plainNumberText(*c);
  }
  return lesson;
}

WorkbookContent workbookFromLesson(const LessonRecord& lesson) {
  // Rescue stays false here, so an X history without pairs gives no law sheet.
  WorkbookContent content = workbookFromState(lesson);
  content.lesson = lesson;
  return content;
}

bool hasMeasurements(const core::Lesson& state) {
  return !state.liste_absorbances_spectre.empty() || !state.liste_absorbances.empty() ||
         !state.liste_valeur_abs_cuveX.empty() || !state.liste_absorbance_cinetique.empty();
}

}  // namespace ocrelis::export_
