#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Absorbance.h"

// What one drawing of the calibration graph shows, worked out without any widget, so the
// embedded graph, its enlarged view and the benchmark draw from the same plan.
namespace ocrelis::calibration {

struct DataPoint {
  double c = 0.0;
  double a = 0.0;
  friend bool operator==(const DataPoint&, const DataPoint&) = default;
};

struct AxisRange {
  double lower = 0.0;
  double upper = 1.0;
  friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// 0 to 1.2 x the largest value. Where that range would be empty or reversed (the largest
// value 0 or negative), the range still shows every point: 1.2 x the smallest value to 0
// when some value is negative, else 0 to 1.
AxisRange axisRange(const std::vector<double>& values);

struct LawPlot {
  std::vector<DataPoint> points;
  AxisRange concentrationRange;
  AxisRange absorbanceRange;
  // The model was asked for; k has no value when it is undefined.
  bool model = false;
  std::optional<double> k;
  // The origin followed by (C_i, k x C_i) in cuvette order; empty without a defined slope.
  std::vector<DataPoint> modelLine;
  // The equation box's text: empty without the model, "k indéfini" for an undefined slope.
  std::string equation;
  // (C_X, A_X), set by the caller when cuvette X is read.
  std::optional<DataPoint> xReading;
};

// The points, ranges and, when `model` is set, the slope, line and equation text (enlarged:
// the variant with a trailing blank) of the complete pairs.
LawPlot planLawPlot(const std::vector<double>& concentrations,
                    const std::vector<core::Absorbance>& absorbances, bool model, bool enlarged);

// The dashed lines of the X reading: the vertical one from (C_X, 0), a break, the horizontal
// one from (0, A_X); both end at (C_X, A_X).
std::vector<DataPoint> xReadingLines(const DataPoint& x);

}  // namespace ocrelis::calibration
