#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/AppState.h"

namespace ocrelis::session {

// What the X column's concentration text shows: nothing, or the value in one of the two
// forms of the proportional model (the drawing writes one decimal, a deletion two).
enum class XConcentrationText : std::uint8_t { Blank = 0, OneDecimal = 1, TwoDecimals = 2 };

// The measured data of a lesson, as AppState holds them, plus the little the widgets alone
// know (the typed entry texts, the form of the X concentration text). The kinetics minutes
// are not kept: they are the time stamps divided by 60, as the run computes them.
struct Lesson {
  std::int64_t savedAtMs = 0;  // when it was written, milliseconds since the epoch (UTC)

  std::vector<int> liste_longueurs_onde;  // the instrument model's wavelengths
  std::string longueur_onde_selection;
  std::vector<core::Absorbance> liste_absorbances_spectre;

  std::string unite{core::liste_unite[0]};
  std::array<std::string, core::kCuvetteCount> saisies;  // the concentration entries' texts
  std::array<std::optional<double>, core::kCuvetteCount> concentrations{};
  std::array<std::optional<core::Absorbance>, core::kCuvetteCount> absorbances{};
  std::vector<double> liste_concentrations;
  std::vector<core::Absorbance> liste_absorbances;
  core::Absorbance valeur_abs_cuveX = core::Absorbance::measured(core::kNoValue);
  double valeur_concentration_cuveX = core::kNoValue;
  XConcentrationText texte_concentration_cuveX = XConcentrationText::Blank;
  std::vector<core::Absorbance> liste_valeur_abs_cuveX;
  std::vector<double> liste_valeur_concentration_cuveX;
  bool ajouter_valeur_cuveX = true;

  std::string delai_saisie = "0";
  std::string intervalle_saisie = "10";
  std::string duree_totale_saisie = "20";
  std::optional<int> delai;
  std::optional<int> intervalle;
  std::optional<int> duree_totale;
  std::vector<int> liste_temps;
  std::vector<core::Absorbance> liste_absorbance_cinetique;

  friend bool operator==(const Lesson&, const Lesson&) = default;
};

// The lesson the state holds now; the entry texts and the X text form are the caller's.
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

// "Une séance interrompue le 16/12/2026 à 10:42 contient des mesures (spectre, 5 étalons,
// 3 mesures de X, 121 points de cinétique) à 630 nm.\nVoulez-vous les reprendre ?", the date
// in local time, the parts present only, the wavelength only when one was selected.
QString offerText(const Lesson& lesson);

}  // namespace ocrelis::session
