#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Absorbance.h"

namespace ocrelis::core {

inline constexpr int kCuvetteCount = 7;
// Sentinel of the cuvette X values: any negative value means "no value".
inline constexpr double kNoValue = -1.0;

inline constexpr std::array<std::string_view, 4> liste_unite = {"mol/L", "mmol/L", "g/L", "mg/L"};

// What the X column's concentration text shows: nothing, or the value in one of the two
// forms of the proportional model (the drawing writes one decimal, a deletion two).
enum class XConcentrationText : std::uint8_t { Blank = 0, OneDecimal = 1, TwoDecimals = 2 };

// The lesson: everything measured or typed that a session file keeps, a workbook holds and
// the screens show. AppState holds it; the session file and the workbook reader fill one.
// A field added here is kept by the session format (LessonFormat) and shown by the screens'
// showLesson(). The kinetics minutes are not part of it: they are the time stamps over 60.
struct Lesson {
  // Instrument: the model's wavelengths and the one selected ("415 nm", "" while none).
  std::vector<int> liste_longueurs_onde;
  std::string longueur_onde_selection;

  // Spectrum: empty, or one entry per wavelength of liste_longueurs_onde.
  std::vector<Absorbance> liste_absorbances_spectre;

  // Calibration; an empty optional is the empty slot "".
  std::string unite{liste_unite[0]};
  std::array<std::string, kCuvetteCount> saisies;  // the concentration entries as typed
  std::array<std::optional<double>, kCuvetteCount> concentrations{};
  std::array<std::optional<Absorbance>, kCuvetteCount> absorbances{};
  std::vector<double> liste_concentrations;
  std::vector<Absorbance> liste_absorbances;
  Absorbance valeur_abs_cuveX = Absorbance::measured(kNoValue);
  double valeur_concentration_cuveX = kNoValue;
  XConcentrationText texte_concentration_cuveX = XConcentrationText::Blank;
  std::vector<Absorbance> liste_valeur_abs_cuveX;
  std::vector<double> liste_valeur_concentration_cuveX;
  bool ajouter_valeur_cuveX = true;

  // Kinetics: the three settings as the spin boxes show them, those of the last Start, and
  // the points (time stamps in seconds, absorbances).
  std::string delai_saisie = "0";
  std::string intervalle_saisie = "10";
  std::string duree_totale_saisie = "20";
  std::optional<int> delai;
  std::optional<int> intervalle;
  std::optional<int> duree_totale;
  std::vector<int> liste_temps;
  std::vector<Absorbance> liste_absorbance_cinetique;

  friend bool operator==(const Lesson&, const Lesson&) = default;
};

}  // namespace ocrelis::core
