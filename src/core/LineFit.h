#pragma once

#include <optional>
#include <vector>

// The least-squares line y = intercept + slope·x, with what its uncertainties need. Shared by
// the calibration's intercept test and the kinetics' rate laws.
namespace ocrelis::core {

struct LineFit {
  double intercept = 0.0;
  double slope = 0.0;
  double r2 = 0.0;  // 0 when y does not vary
  double meanX = 0.0;
  double sxx = 0.0;                 // Σ(x − x̄)²
  double residualSumSquares = 0.0;  // Σ(y − ŷ)²
};

// None with fewer than two points, when x does not vary, or when a sum is not finite.
std::optional<LineFit> fitLine(const std::vector<double>& xs, const std::vector<double>& ys);

}  // namespace ocrelis::core
