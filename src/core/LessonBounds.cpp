#include "core/LessonBounds.h"

#include <algorithm>
#include <vector>

namespace ocrelis::core {

namespace {

bool measurable(const Absorbance& a) { return a.value() >= 0.0 && a.value() <= kMaxAbsorbance; }

bool allMeasurable(const std::vector<Absorbance>& values) {
  return std::all_of(values.begin(), values.end(), measurable);
}

}  // namespace

std::string physicalBoundsBroken(const Lesson& l) {
  const bool slots = std::all_of(l.absorbances.begin(), l.absorbances.end(),
                                 [](const auto& a) { return !a || measurable(*a); });
  // Any negative X stands for no value.
  const bool x = l.valeur_abs_cuveX.value() < 0.0 || measurable(l.valeur_abs_cuveX);
  if (allMeasurable(l.liste_absorbances_spectre) && allMeasurable(l.liste_absorbances) &&
      allMeasurable(l.liste_valeur_abs_cuveX) && allMeasurable(l.liste_absorbance_cinetique) &&
      slots && x)
    return {};
  return "une absorbance est négative ou dépasse 10, ce qu'aucun instrument ne mesure";
}

}  // namespace ocrelis::core
