#pragma once

#include <QPointF>
#include <optional>
#include <vector>

#include "core/Absorbance.h"
#include "kinetics/core/KineticsModel.h"

namespace ocrelis::plot {
class Figure;
}

namespace ocrelis::kinetics {

// Adds the box of the rate-law result (or "modèle non calculable") to a drawn kinetics figure,
// at a corner of the plot area where it hides neither the points' line nor the fitted curve;
// renders again.
void addKineticsResultBox(plot::Figure& figure, const std::optional<KineticsModel>& model,
                          const std::vector<double>& minutes,
                          const std::vector<core::Absorbance>& absorbances,
                          const std::vector<QPointF>& fittedCurve);

}  // namespace ocrelis::kinetics
