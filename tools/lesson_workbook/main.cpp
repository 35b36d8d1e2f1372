// ocrelis-lesson-workbook FILE.xlsx: the workbook of a small lesson that uses every part of the
// hidden sheet (a replaced zero in each list, a standard without absorbance and one without
// concentration, an X history, a run with a delay), written as "Vers Excel" writes it. Run
// from the repository root, where images/logo.png is.
#include <cstdio>

#include "core/Absorbance.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookWriter.h"

namespace {

using ocrelis::core::Absorbance;

Absorbance reply(int thousandths) { return Absorbance::measured(thousandths / 1000.0); }

ocrelis::export_::LessonRecord fixtureLesson() {
  ocrelis::export_::LessonRecord l;
  l.savedAtMs = 0;
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = "630 nm";
  l.liste_absorbances_spectre = {reply(312), Absorbance::zeroed(), reply(874), reply(1200),
                                 reply(61),  reply(500),           reply(240), reply(95)};
  l.unite = "mmol/L";
  l.saisies = {"0.1", "0.2", "0.3", "4e-1", "0.5", "", "0.70"};
  l.concentrations = {0.1, 0.2, 0.3, 0.4, 0.5, std::nullopt, 0.7};
  l.absorbances = {reply(105), Absorbance::zeroed(), std::nullopt, reply(418),
                   reply(523), reply(600),           reply(733)};
  l.liste_concentrations = {0.1, 0.2, 0.4, 0.5, 0.7};
  l.liste_absorbances = {reply(105), Absorbance::zeroed(), reply(418), reply(523), reply(733)};
  l.liste_valeur_abs_cuveX = {reply(350), reply(350), reply(287)};
  l.liste_valeur_concentration_cuveX = {0.3351063829787234, 0.33, 0.27478};
  l.valeur_abs_cuveX = reply(287);
  l.valeur_concentration_cuveX = 0.27478;
  l.texte_concentration_cuveX = ocrelis::export_::XConcentrationText::OneDecimal;
  l.ajouter_valeur_cuveX = false;
  l.delai_saisie = "10";
  l.intervalle_saisie = "30";
  l.duree_totale_saisie = "5";
  l.delai = 10;
  l.intervalle = 30;
  l.duree_totale = 5;
  for (int k = 0; k <= 10; ++k) {
    l.liste_temps.push_back(10 + 30 * k);
    l.liste_absorbance_cinetique.push_back(k == 7 ? Absorbance::zeroed() : reply(900 - 80 * k));
  }
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ocrelis-lesson-workbook FILE.xlsx\n");
    return 2;
  }
  const auto r = ocrelis::export_::writeWorkbook(
      ocrelis::export_::workbookFromLesson(fixtureLesson()), argv[1]);
  if (!r.ok) {
    std::fprintf(stderr, "ocrelis-lesson-workbook: %s\n", r.reason.c_str());
    return 1;
  }
  return 0;
}
