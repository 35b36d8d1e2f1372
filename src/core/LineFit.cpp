#include "core/LineFit.h"

#include <algorithm>
#include <cmath>

namespace ocrelis::core {

std::optional<LineFit> fitLine(const std::vector<double>& xs, const std::vector<double>& ys) {
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n < 2) return std::nullopt;
  double meanX = 0.0;
  double meanY = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    meanX += xs[i];
    meanY += ys[i];
  }
  meanX /= static_cast<double>(n);
  meanY /= static_cast<double>(n);
  // Centred sums: the times of a run are large beside their spread only with a long delay,
  // but centring costs nothing and keeps the digits.
  double sxx = 0.0;
  double sxy = 0.0;
  double syy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = xs[i] - meanX;
    const double dy = ys[i] - meanY;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  if (!(sxx > 0.0) || !std::isfinite(sxx) || !std::isfinite(sxy) || !std::isfinite(syy))
    return std::nullopt;
  LineFit fit;
  fit.slope = sxy / sxx;
  fit.intercept = meanY - fit.slope * meanX;
  fit.r2 = syy > 0.0 ? std::clamp(sxy * sxy / (sxx * syy), 0.0, 1.0) : 0.0;
  fit.meanX = meanX;
  fit.sxx = sxx;
  for (std::size_t i = 0; i < n; ++i) {
    const double r = ys[i] - fit.intercept - fit.slope * xs[i];
    fit.residualSumSquares += r * r;
  }
  return fit;
}

}  // namespace ocrelis::core
