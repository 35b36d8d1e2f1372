// ocrelis-lesson-workbook FILE.xlsx: the workbook of a small lesson that uses every part of the
// hidden sheet (a replaced zero in each list, a standard without absorbance and one without
// concentration, an X history, a run with a delay), written as "Vers Excel" writes it. Run
// from the repository root, where images/logo.png is.
// ocrelis-lesson-workbook --groupe N FILE.xlsx: group N's Beer-Lambert series of one class
// practical (five standards, the unknown X measured twice), with that group's own noise; group 9
// has a wrongly diluted standard.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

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

constexpr unsigned kFaultyGroup = 9;

// The same solutions in every group: k about 9.9·10⁴ L/mol, X at 5.32·10⁻⁶ mol/L; each group's
// cuvettes, pipettes and readings differ a little.
ocrelis::export_::LessonRecord groupLesson(unsigned group) {
  std::mt19937 random(group);
  std::normal_distribution<double> reading(0.0, 0.004);
  std::normal_distribution<double> pipette(1.0, 0.008);
  const double k = 9.9e4 * pipette(random);
  const auto measured = [&](double c) {
    return Absorbance::measured(
        std::max(0.0, std::round((k * c + reading(random)) * 1000.0) / 1000.0));
  };
  ocrelis::export_::LessonRecord l;
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = "630 nm";
  l.unite = "mol/L";
  const double cs[] = {2e-6, 4e-6, 6e-6, 8e-6, 1e-5};
  for (std::size_t i = 0; i < 5; ++i) {
    l.saisies[i] = std::to_string(static_cast<int>(cs[i] * 1e6)) + "e-6";
    l.concentrations[i] = cs[i];
    // Group 9's fourth standard was made with the wrong pipette: 12 % too concentrated, a real
    // fault for the class example to leave out, where the other groups differ by chance only.
    const double fault = group == kFaultyGroup && i == 3 ? 1.12 : 1.0;
    l.absorbances[i] = measured(cs[i] * fault * pipette(random));
    l.liste_concentrations.push_back(cs[i]);
    l.liste_absorbances.push_back(*l.absorbances[i]);
  }
  const double x = 5.32e-6 * pipette(random);
  for (int i = 0; i < 2; ++i) {
    const Absorbance a = measured(x);
    l.liste_valeur_abs_cuveX.push_back(a);
    l.liste_valeur_concentration_cuveX.push_back(a.value() / k);
    l.valeur_abs_cuveX = a;
    l.valeur_concentration_cuveX = a.value() / k;
  }
  l.texte_concentration_cuveX = ocrelis::export_::XConcentrationText::TwoDecimals;
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  const bool group = argc == 4 && std::string(argv[1]) == "--groupe";
  if (argc != 2 && !group) {
    std::fprintf(stderr, "usage: ocrelis-lesson-workbook [--groupe N] FILE.xlsx\n");
    return 2;
  }
  const auto r = ocrelis::export_::writeWorkbook(
      ocrelis::export_::workbookFromLesson(
          group ? groupLesson(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)))
                : fixtureLesson()),
      argv[group ? 3 : 1]);
  if (!r.ok) {
    std::fprintf(stderr, "ocrelis-lesson-workbook: %s\n", r.reason.c_str());
    return 1;
  }
  return 0;
}
