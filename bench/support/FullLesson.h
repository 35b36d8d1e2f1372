#pragma once

#include <cmath>
#include <string>

#include "export/core/LessonRecord.h"

namespace ocrelis::bench {

// The largest lesson a workbook holds: 8 wavelengths, 7 pairs, 10 X readings and a run of
// 60 minutes every 5 s (721 points). `variant` moves the readings by a few thousandths, so
// that each of a class's groups has data of its own.
inline export_::LessonRecord fullLesson(int variant = 0) {
  const auto fromReply = [](int thousandths) {
    return core::Absorbance::measured(thousandths / 1000.0);
  };
  export_::LessonRecord l;
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = "480 nm";
  for (int i = 0; i < 8; ++i) l.liste_absorbances_spectre.push_back(fromReply(100 + 70 * i));
  for (int i = 0; i < 7; ++i) {
    const double c = std::stod("0.00" + std::to_string(i + 1));
    const int reply = 110 * (i + 1) + (i % 2 ? variant % 7 : -(variant % 5));
    l.saisies[static_cast<std::size_t>(i)] = "0.00" + std::to_string(i + 1);
    l.concentrations[static_cast<std::size_t>(i)] = c;
    l.absorbances[static_cast<std::size_t>(i)] = fromReply(reply);
    l.liste_concentrations.push_back(c);
    l.liste_absorbances.push_back(fromReply(reply));
  }
  for (int i = 0; i < 10; ++i) {
    l.liste_valeur_abs_cuveX.push_back(fromReply(230 + 25 * i + variant));
    l.liste_valeur_concentration_cuveX.push_back((230 + 25 * i + variant) / 110000.0);
  }
  l.valeur_abs_cuveX = l.liste_valeur_abs_cuveX.back();
  l.valeur_concentration_cuveX = l.liste_valeur_concentration_cuveX.back();
  l.delai = 0;
  l.intervalle = 5;
  l.duree_totale = 60;
  for (int k = 0; k < 721; ++k) {
    l.liste_temps.push_back(5 * k);
    l.liste_absorbance_cinetique.push_back(
        fromReply(static_cast<int>(std::lround(900 * std::exp(-k / 500.0)))));
  }
  return l;
}

}  // namespace ocrelis::bench
