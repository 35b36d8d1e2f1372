#include "calibration/core/CalibrationChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/LevenbergMarquardt.h"
#include "core/StudentT.h"

namespace ocrelis::calibration {

namespace {

// The readings step by 0.001: its rounding stays in every variance, so readings exactly on a
// law never make a test infinitely sure.
constexpr double kResolutionVariance = 0.001 * 0.001 / 12.0;
constexpr std::size_t kMinCheckedStandards = 4;

std::size_t distinct(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return static_cast<std::size_t>(std::unique(values.begin(), values.end()) - values.begin());
}

// Least squares of A on the first `terms` regressors of C, C² and 1: the coefficients, the
// inverse normal matrix, and each point's residual and leverage. Concentrations are scaled to
// the largest for the solution (C² of 10⁻⁶ mol/L beside 1 would look singular), and the
// coefficients scaled back.
struct OriginFit {
  core::FitParameters coefficients{};
  std::array<core::FitParameters, core::kMaxFitParameters> inverse{};
  std::vector<double> residuals;
  std::vector<double> leverages;
  double residualSumSquares = 0.0;
};

std::optional<OriginFit> originFit(const std::vector<double>& cs, const std::vector<double>& as,
                                   std::size_t terms, std::size_t skip = SIZE_MAX) {
  std::array<core::FitParameters, core::kMaxFitParameters> normal{};
  core::FitParameters rhs{};
  double scale = 0.0;
  for (double c : cs) scale = std::max(scale, std::abs(c));
  if (!(scale > 0.0)) return std::nullopt;
  const auto regressors = [&](double c) {
    const double x = c / scale;
    return core::FitParameters{x, x * x, 1.0};
  };
  for (std::size_t i = 0; i < cs.size(); ++i) {
    if (i == skip) continue;
    const auto g = regressors(cs[i]);
    for (std::size_t a = 0; a < terms; ++a) {
      rhs[a] += g[a] * as[i];
      for (std::size_t b = 0; b < terms; ++b) normal[a][b] += g[a] * g[b];
    }
  }
  OriginFit fit;
  fit.coefficients = rhs;
  if (!core::solveSmall(normal, fit.coefficients, terms, &fit.inverse)) return std::nullopt;
  const core::FitParameters unit{scale, scale * scale, 1.0};
  for (std::size_t i = 0; i < cs.size(); ++i) {
    const auto g = regressors(cs[i]);
    double predicted = 0.0;
    double leverage = 0.0;
    for (std::size_t a = 0; a < terms; ++a) {
      predicted += fit.coefficients[a] * g[a];
      for (std::size_t b = 0; b < terms; ++b) leverage += g[a] * fit.inverse[a][b] * g[b];
    }
    fit.residuals.push_back(as[i] - predicted);
    fit.leverages.push_back(leverage);
    if (i != skip) fit.residualSumSquares += (as[i] - predicted) * (as[i] - predicted);
  }
  for (std::size_t a = 0; a < terms; ++a) {
    fit.coefficients[a] /= unit[a];
    for (std::size_t b = 0; b < terms; ++b) fit.inverse[a][b] /= unit[a] * unit[b];
  }
  return fit;
}

// A point's studentized deleted residual: its residual against the fit of the others, in
// units of the others' scatter.
double deletedResidual(const OriginFit& fit, std::size_t i, std::size_t terms) {
  const auto n = static_cast<double>(fit.residuals.size());
  const double e = fit.residuals[i];
  const double h = std::min(fit.leverages[i], 1.0 - 1e-12);
  const double dof = n - static_cast<double>(terms) - 1.0;
  const double others = std::max(0.0, fit.residualSumSquares - e * e / (1.0 - h));
  const double variance = others / dof + kResolutionVariance;
  return e / std::sqrt(variance * (1.0 - h));
}

}  // namespace

bool CurvatureFit::significant() const {
  return std::abs(c) > coverage * uC && c * cFree > 0.0 && std::abs(cFree) > coverageFree * uCFree;
}

std::optional<double> CurvatureFit::concentrationAt(double absorbance) const {
  const double discriminant = a * a + 4.0 * c * absorbance;
  if (discriminant < 0.0) return std::nullopt;
  // The root nearest A/a, in the form that keeps its digits when c is small.
  const double denominator = a + std::copysign(std::sqrt(discriminant), a);
  if (denominator == 0.0) return std::nullopt;
  return 2.0 * absorbance / denominator;
}

std::optional<CurvatureFit> curvatureFit(const std::vector<double>& concentrations,
                                         const std::vector<double>& absorbances) {
  const std::size_t n = std::min(concentrations.size(), absorbances.size());
  if (n < kMinCheckedStandards || distinct(concentrations) < kMinCheckedStandards)
    return std::nullopt;
  const auto fit = originFit(concentrations, absorbances, 2);
  if (!fit) return std::nullopt;
  CurvatureFit r;
  r.a = fit->coefficients[0];
  r.c = fit->coefficients[1];
  const double variance =
      fit->residualSumSquares / static_cast<double>(n - 2) + kResolutionVariance;
  r.uAbsorbance = std::sqrt(variance);
  r.uC = std::sqrt(variance * fit->inverse[1][1]);
  // The test itself leaves the line free to miss the origin: the blank's noise shifts every
  // reading alike, and through the origin a shift reads as a bend.
  const auto free = originFit(concentrations, absorbances, 3);
  if (!free) return std::nullopt;
  r.cFree = free->coefficients[1];
  r.uCFree =
      std::sqrt((free->residualSumSquares / static_cast<double>(n - 3) + kResolutionVariance) *
                free->inverse[1][1]);
  r.coverage = core::studentT95(n - 2);
  // One-sided there: the line with an intercept only confirms the sign the origin's fit found.
  r.coverageFree = core::studentQuantile(0.95, static_cast<double>(n - 3));
  if (!std::isfinite(r.uC) || !std::isfinite(r.uCFree)) return std::nullopt;
  return r;
}

bool OutlierTest::significant() const {
  if (!(std::abs(t) > critical)) return false;
  return !tCurve || std::abs(*tCurve) > *criticalCurve;
}

std::optional<OutlierTest> outlierTest(const std::vector<double>& concentrations,
                                       const std::vector<double>& absorbances) {
  const std::size_t n = std::min(concentrations.size(), absorbances.size());
  if (n < kMinCheckedStandards || distinct(concentrations) < 3) return std::nullopt;
  const auto line = originFit(concentrations, absorbances, 1);
  if (!line) return std::nullopt;
  OutlierTest r;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = deletedResidual(*line, i, 1);
    if (!std::isfinite(t)) return std::nullopt;
    if (i == 0 || std::abs(t) > std::abs(r.t)) {
      r.index = i;
      r.t = t;
    }
  }
  const auto count = static_cast<double>(n);
  r.critical = core::studentQuantile(1.0 - 0.05 / (2.0 * count), count - 2.0);
  if (n >= 5 && distinct(concentrations) >= kMinCheckedStandards) {
    if (const auto curve = originFit(concentrations, absorbances, 2)) {
      r.tCurve = deletedResidual(*curve, r.index, 2);
      r.criticalCurve = core::studentQuantile(1.0 - 0.05 / (2.0 * count), count - 3.0);
    }
  }
  if (const auto without = originFit(concentrations, absorbances, 1, r.index))
    r.slopeWithout = without->coefficients[0];
  return r;
}

}  // namespace ocrelis::calibration
