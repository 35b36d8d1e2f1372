#pragma once

#include <QPointF>
#include <QString>
#include <string>
#include <vector>

#include "calibration/core/LawPlot.h"

namespace ocrelis::plot {
class Figure;
class HoverCursor;
}  // namespace ocrelis::plot

namespace ocrelis::calibration {

// The look of a calibration graph; sizes in points, positions in fractions of the figure.
struct LawStyle {
  double titlePt;
  double labelPadPt;
  double markerLineWidthPt;
  double markerAreaPt2;  // the "+" marker's area, as a scatter plot gives it
  double equationPt;
  QPointF equationAt;
};

inline constexpr LawStyle kEmbeddedLawStyle{16.0, 10.0, 2.0, 120.0, 14.0, {0.2, 0.75}};
inline constexpr LawStyle kEnlargedLawStyle{22.0, 15.0, 3.0, 180.0, 18.0, {0.19, 0.81}};

// The figure of the enlarged view: 8 x 6 inches at 144 dots per inch.
inline constexpr double kEnlargedWidthIn = 8.0;
inline constexpr double kEnlargedHeightIn = 6.0;
inline constexpr double kEnlargedDpi = 144.0;

// Clears the figure and draws the plan: labels, title, the points, ranges, grid, and as the
// plan says the model line, the equation box and the X reading; the hover cursor then reacts
// to every element drawn. With the model, result lines add a box of their own where it hides
// nothing. Renders once at the end.
// The plan's (concentration, absorbance) points in the figure's data coordinates.
std::vector<QPointF> lawPoints(const std::vector<DataPoint>& points);

void drawLawPlot(plot::Figure& figure, plot::HoverCursor& cursor, const LawPlot& plan,
                 const LawStyle& style, const QString& unit, const QString& wavelength,
                 const std::vector<std::string>& resultLines = {});

}  // namespace ocrelis::calibration
