#pragma once

#include "session/core/Lesson.h"

namespace ocrelis::test {

// A lesson with something in every field: model A, a spectrum with a replaced zero, five
// standards, three X readings, 121 kinetics points with a measured 0.0 and a replaced zero.
inline session::Lesson fullLesson() {
  using core::Absorbance;
  session::Lesson l;
  l.savedAtMs = 1797417720000;  // 16/12/2026 10:42 UTC
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = "630 nm";
  for (int i = 0; i < 8; ++i) {
    l.liste_absorbances_spectre.push_back(i == 0 ? Absorbance::zeroed()
                                                 : Absorbance::measured(0.1 * i + 0.003));
  }
  l.unite = "mmol/L";
  l.saisies = {"0.1", "0.2", "", "4e-1", "0.5", "abc", ""};
  l.concentrations = {0.1, 0.2, std::nullopt, 0.4, 0.5, std::nullopt, std::nullopt};
  l.absorbances = {
      Absorbance::measured(0.101), Absorbance::measured(0.0), std::nullopt, Absorbance::zeroed(),
      Absorbance::measured(0.52),  Absorbance::measured(0.6), std::nullopt};
  l.liste_concentrations = {0.1, 0.2, 0.4, 0.5};
  l.liste_absorbances = {Absorbance::measured(0.101), Absorbance::measured(0.0),
                         Absorbance::zeroed(), Absorbance::measured(0.52)};
  l.valeur_abs_cuveX = Absorbance::measured(0.333);
  l.valeur_concentration_cuveX = 0.3172;
  l.texte_concentration_cuveX = session::XConcentrationText::OneDecimal;
  l.liste_valeur_abs_cuveX = {Absorbance::measured(0.333), Absorbance::measured(0.333),
                              Absorbance::zeroed()};
  l.liste_valeur_concentration_cuveX = {0.3172, 0.3172, 0.0};
  l.ajouter_valeur_cuveX = false;
  l.delai_saisie = "5";
  l.intervalle_saisie = "10";
  l.duree_totale_saisie = "20";
  l.delai = 5;
  l.intervalle = 10;
  l.duree_totale = 20;
  for (int k = 0; k <= 120; ++k) {
    l.liste_temps.push_back(5 + 10 * k);
    l.liste_absorbance_cinetique.push_back(
        k == 3 ? Absorbance::zeroed() : Absorbance::measured(k == 4 ? 0.0 : 0.9 - 0.005 * k));
  }
  return l;
}

}  // namespace ocrelis::test
