#include "simulator/SolutionCatalog.h"

namespace ocrelis::simulator {

namespace {

// Band parameters are fitted by eye to published aqueous spectra; ε at the main peak is
// close to the usual literature values. Each standard series spans about 0.05 to 1.3 at the
// peak channel, the range where a school photometer stays linear.
std::vector<Solution> makeCatalog() {
  std::vector<Solution> solutions;

  // Brilliant blue FCF: main band at 630 nm with a shoulder near 585 nm; ε630 ≈ 1.1e5.
  // Bleached by sodium hypochlorite (eau de Javel) in excess: pseudo-first-order.
  solutions.emplace_back(
      "bleu", "Bleu brillant (E133)",
      std::vector<AbsorptionBand>{{630.0, 58.0, 1.1e5}, {585.0, 45.0, 1.8e4}, {410.0, 70.0, 7.0e3}},
      std::array<double, 7>{1e-6, 2e-6, 4e-6, 6e-6, 8e-6, 10e-6, 12e-6}, 5.3e-6,
      FadingReaction{"bleu brillant + eau de Javel", 1.0e-5, 2.0e-3, 0.0});

  // Permanganate: a broad envelope around 530 nm carrying the vibronic maxima at 507, 526 and
  // 546 nm and shoulders at 490 and 566 nm; ε525 ≈ 2.4e3. Its reduction by oxalic acid is
  // autocatalysed by Mn(II): nothing seems to happen for a few minutes, then it fades fast.
  solutions.emplace_back("permanganate", "Permanganate de potassium",
                         std::vector<AbsorptionBand>{{528.0, 80.0, 1500.0},
                                                     {490.0, 18.0, 250.0},
                                                     {507.0, 18.0, 600.0},
                                                     {526.0, 18.0, 900.0},
                                                     {546.0, 18.0, 850.0},
                                                     {566.0, 18.0, 350.0}},
                         std::array<double, 7>{0.5e-4, 1e-4, 2e-4, 3e-4, 4e-4, 5e-4, 6e-4}, 2.7e-4,
                         FadingReaction{"permanganate + acide oxalique", 5.0e-4, 3.0e-4, 40.0});

  // Tartrazine: one broad band at 427 nm, ε ≈ 2.5e4. Bleached slowly by hypochlorite.
  solutions.emplace_back("jaune", "Tartrazine (E102)",
                         std::vector<AbsorptionBand>{{428.0, 95.0, 2.5e4}, {390.0, 60.0, 3.0e3}},
                         std::array<double, 7>{4e-6, 8e-6, 16e-6, 24e-6, 32e-6, 40e-6, 48e-6},
                         2.1e-5, FadingReaction{"tartrazine + eau de Javel", 4.0e-5, 1.2e-3, 0.0});

  // Crystal violet: 590 nm with a shoulder near 545 nm, ε590 ≈ 8.7e4. With hydroxide in
  // large excess (about 0.02 mol/L) it turns colourless by a pseudo-first-order reaction.
  solutions.emplace_back("cristal", "Cristal violet",
                         std::vector<AbsorptionBand>{{590.0, 55.0, 8.2e4}, {545.0, 50.0, 1.6e4}},
                         std::array<double, 7>{1e-6, 2e-6, 4e-6, 6e-6, 8e-6, 10e-6, 12e-6}, 7.4e-6,
                         FadingReaction{"cristal violet + soude", 1.2e-5, 3.5e-3, 0.0});

  return solutions;
}

}  // namespace

const std::vector<Solution>& solutionCatalog() {
  static const std::vector<Solution> kCatalog = makeCatalog();
  return kCatalog;
}

const Solution* findSolution(std::string_view key) {
  for (const auto& solution : solutionCatalog()) {
    if (solution.key() == key) return &solution;
  }
  return nullptr;
}

}  // namespace ocrelis::simulator
