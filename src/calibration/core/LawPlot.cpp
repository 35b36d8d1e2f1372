/*
 * Plans one calibration graph: it pairs the two arrays up to the shorter one's length, gives each
 * axis a range from its values and, when the model is asked for, adds the slope, its equation text
 * and the model line.
 */
#include "calibration/core/LawPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calibration/core/ProportionalModel.h"

namespace ocrelis::calibration {

namespace {
constexpr double kHeadroom = 1.2;

// 1.2 x v, or v itself where the product would overflow.
double widened(double v) {
  // 1.7e308 × 1.2 is infinite, so such a value keeps itself as its bound.
  const double w = kHeadroom * v;
  return std::isfinite(w) ? w : v;
}
}  // namespace

AxisRange axisRange(const std::vector<double>& values) {
  if (values.empty()) return {0.0, 1.0};
  const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
  if (*largest > 0.0) return {0.0, widened(*largest)};
  // All values zero or negative: {-0.2, -0.5} gives {-0.6, 0}; all zeros give 0 to 1.
  if (*smallest < 0.0) return {widened(*smallest), 0.0};
  return {0.0, 1.0};
}

LawPlot planLawPlot(const std::vector<double>& concentrations,
                    const std::vector<core::Absorbance>& absorbances, bool model, bool enlarged) {
  LawPlot plot;
  // Entries past the shorter array are left out of the points and of both ranges.
  const std::size_t n = std::min(concentrations.size(), absorbances.size());
  std::vector<double> as;
  as.reserve(n);
  plot.points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    plot.points.push_back({concentrations[i], absorbances[i].value()});
    as.push_back(absorbances[i].value());
  }
  plot.concentrationRange =
      axisRange(std::vector<double>(concentrations.begin(), concentrations.begin() + n));
  plot.absorbanceRange = axisRange(as);
  plot.model = model;
  if (!model) return plot;
  plot.k = slope(concentrations, absorbances);
  plot.equation = enlarged ? enlargedEquationText(plot.k) : equationText(plot.k);
  if (plot.k) {
    plot.modelLine.reserve(n + 1);
    // The model A = k·C starts at the origin, so the line runs from (0, 0) through each standard's
    // concentration.
    plot.modelLine.push_back({0.0, 0.0});
    for (const DataPoint& p : plot.points) plot.modelLine.push_back({p.c, *plot.k * p.c});
  }
  return plot;
}

std::vector<DataPoint> xReadingLines(const DataPoint& x) {
  // The NaN pair is the break that separates the two dashed segments within one list of points.
  const double gap = std::numeric_limits<double>::quiet_NaN();
  return {{x.c, 0.0}, x, {gap, gap}, {0.0, x.a}, x};
}

}  // namespace ocrelis::calibration
