#pragma once

#include <QString>
#include <string>
#include <vector>

#include "calibration/LawGraph.h"
#include "calibration/core/LawPlot.h"

namespace ocrelis::plot {
class Figure;
}

namespace ocrelis::calibration {

// Adds the box of the calibration result to a figure drawn from `plan` in `style`, at a corner
// of the plot area where it hides no point, no line and not the equation box.
void addLawResultBox(plot::Figure& figure, const LawPlot& plan, const LawStyle& style,
                     const std::vector<std::string>& lines);

}  // namespace ocrelis::calibration
