#pragma once

#include <cmath>

#include "Invariant.h"
#include "core/Lesson.h"

namespace ocrelis::fuzz {

// What every reader of a lesson (the session file, a workbook) hands the application: lists
// of matching lengths and finite numbers, a spectrum for the instrument's wavelengths.
inline void checkTakeableLesson(const core::Lesson& l) {
  const auto finite = [](const core::Absorbance& a) { return std::isfinite(a.value()); };
  check(l.liste_absorbances_spectre.empty() ||
            l.liste_absorbances_spectre.size() == l.liste_longueurs_onde.size(),
        "a spectrum for the instrument's wavelengths");
  check(l.liste_concentrations.size() == l.liste_absorbances.size(), "pairs of equal lengths");
  check(l.liste_valeur_abs_cuveX.size() == l.liste_valeur_concentration_cuveX.size(),
        "an X history of equal lengths");
  check(l.liste_temps.size() == l.liste_absorbance_cinetique.size(), "kinetics of equal lengths");
  for (const auto& a : l.liste_absorbances_spectre) check(finite(a), "finite spectrum");
  for (const auto& a : l.liste_absorbances) check(finite(a), "finite pair absorbance");
  for (double c : l.liste_concentrations) check(std::isfinite(c), "finite concentration");
  for (const auto& a : l.liste_valeur_abs_cuveX) check(finite(a), "finite X absorbance");
  for (double c : l.liste_valeur_concentration_cuveX) check(std::isfinite(c), "finite X value");
  for (const auto& a : l.liste_absorbance_cinetique) check(finite(a), "finite kinetics");
}

}  // namespace ocrelis::fuzz
