#include "kinetics/core/KineticsFits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/LevenbergMarquardt.h"
#include "core/LineFit.h"

namespace ocrelis::kinetics {

namespace {

// The readings step by 0.001: a uniform rounding error of standard deviation r / sqrt(12).
constexpr double kResolutionVariance = 0.001 * 0.001 / 12.0;

// The laws, as f(t) and df/d(a0, k, A∞). D = a0 − A∞ keeps the run's sign s: s·D > 0.
double law(int order, double s, double t, const core::FitParameters& p, core::FitParameters& g) {
  const double a0 = p[0];
  const double k = p[1];
  const double aInf = p[2];
  switch (order) {
    case 0:
      g = {1.0, -s * t, 0.0};
      return a0 - s * k * t;
    case 1: {
      const double e = std::exp(-k * t);
      g = {e, -(a0 - aInf) * t * e, 1.0 - e};
      return aInf + (a0 - aInf) * e;
    }
    default: {
      const double d = a0 - aInf;
      const double q = 1.0 + s * k * d * t;
      // Past the pole the law has no meaning: the step that led there is refused.
      if (!(q > 0.0)) return std::numeric_limits<double>::quiet_NaN();
      const double q2 = q * q;
      g = {1.0 / q2, -s * d * d * t / q2, 1.0 - 1.0 / q2};
      return aInf + d / q;
    }
  }
}

// A start from the curriculum's straight line of the order, on s·(A − A∞₀): its slope gives
// k and its intercept A₀.
std::optional<core::FitParameters> startFrom(int order, double s, double aInf0,
                                             const std::vector<double>& ts,
                                             const std::vector<double>& as) {
  std::vector<double> xs;
  std::vector<double> ys;
  for (std::size_t i = 0; i < as.size(); ++i) {
    const double d = s * (as[i] - aInf0);
    if (order != 0 && !(d > 0.0)) continue;
    xs.push_back(ts[i]);
    ys.push_back(order == 0 ? as[i] : order == 1 ? std::log(d) : 1.0 / d);
  }
  const auto line = core::fitLine(xs, ys);
  if (!line) return std::nullopt;
  switch (order) {
    case 0:
      return core::FitParameters{line->intercept, -s * line->slope, 0.0};
    case 1:
      return core::FitParameters{aInf0 + s * std::exp(line->intercept), -line->slope, aInf0};
    default:
      if (!(line->intercept > 0.0)) return std::nullopt;
      return core::FitParameters{aInf0 + s / line->intercept, line->slope, aInf0};
  }
}

}  // namespace

double OrderFit::absorbanceAt(double t) const {
  core::FitParameters g{};
  return law(order, sign, t, {a0, k, aInfinity}, g);
}

std::optional<OrderFit> fitOrder(int order, bool withFinal, Direction direction,
                                 const std::vector<double>& ts, const std::vector<double>& as) {
  const double s = direction == Direction::Falling ? 1.0 : -1.0;
  if (order == 0) withFinal = false;
  // A rising run's law needs its A∞: without one it would rise without end.
  if (order != 0 && direction == Direction::Rising && !withFinal) return std::nullopt;
  const std::size_t parameters = withFinal ? 3 : 2;
  const std::size_t n = std::min(ts.size(), as.size());
  if (n < parameters + 1) return std::nullopt;

  double aInf0 = 0.0;
  if (withFinal) {
    // Just beyond the readings' far end, so that every s·(A − A∞₀) is positive.
    const auto [low, high] = std::minmax_element(as.begin(), as.begin() + n);
    const double range = *high - *low;
    aInf0 = direction == Direction::Falling ? *low - 0.05 * range : *high + 0.05 * range;
  }
  std::optional<core::FitParameters> start;
  // Order 2 starts from order 1's fit with the same initial rate, k₂·D² = k₁·D: its own
  // straight line is a poor start when the readings are far from order 2.
  if (order == 2) {
    if (const auto first = fitOrder(1, withFinal, direction, ts, as))
      start = core::FitParameters{first->a0, first->k / std::abs(first->a0 - first->aInfinity),
                                  first->aInfinity};
  }
  if (!start) start = startFrom(order, s, aInf0, ts, as);
  if (!start) return std::nullopt;
  const auto fit =
      core::levenbergMarquardt(ts, as, parameters, *start,
                               [&](double t, const core::FitParameters& p, core::FitParameters& g) {
                                 core::FitParameters q = p;
                                 if (!withFinal) q[2] = 0.0;
                                 return law(order, s, t, q, g);
                               });
  if (!fit) return std::nullopt;

  OrderFit r;
  r.order = order;
  r.withFinal = withFinal;
  r.a0 = fit->parameters[0];
  r.k = fit->parameters[1];
  r.aInfinity = withFinal ? fit->parameters[2] : 0.0;
  r.points = n;
  r.parameters = parameters;
  r.residualSumSquares = fit->residualSumSquares;
  r.sign = s;
  // A law that goes against the run, or whose end lies on the wrong side of its start, is no fit.
  if (!(r.k > 0.0) || !std::isfinite(r.k)) return std::nullopt;
  if (order != 0 && !(s * (r.a0 - r.aInfinity) > 0.0)) return std::nullopt;
  const auto dof = static_cast<double>(n - parameters);
  // The rounding stays in the variance: readings exactly on the law keep an uncertainty.
  const double variance = (dof > 0.0 ? r.residualSumSquares / dof : 0.0) + kResolutionVariance;
  r.uK = std::sqrt(variance * fit->inverseNormal[1][1]);
  if (withFinal) r.uAInfinity = std::sqrt(variance * fit->inverseNormal[2][2]);
  const auto points = static_cast<double>(n);
  const auto p = static_cast<double>(parameters);
  const double extra = points - p - 1.0;
  r.aicc = points * std::log((r.residualSumSquares + points * kResolutionVariance) / points) +
           2.0 * p + 2.0 * p * (p + 1.0) / (extra > 0.0 ? extra : 0.5);
  if (!std::isfinite(r.uK) || !std::isfinite(r.aicc)) return std::nullopt;
  return r;
}

namespace {

// The mean absolute second difference over the triplets of readings all above `above`: a
// median would move by whole thousandths, the readings' step. Of white noise, a second
// difference has variance 6σ², and the mean of its absolute value is σ·√6·√(2/π).
double secondDifferenceNoise(const std::vector<double>& as, double above, std::size_t& count) {
  double sum = 0.0;
  count = 0;
  for (std::size_t i = 1; i + 1 < as.size(); ++i) {
    if (!(std::min({as[i - 1], as[i], as[i + 1]}) >= above)) continue;
    sum += std::fabs(as[i + 1] - 2.0 * as[i] + as[i - 1]);
    ++count;
  }
  const double sigma =
      count > 0 ? sum / static_cast<double>(count) / std::sqrt(6.0 * 2.0 / 3.141592653589793) : 0.0;
  return std::sqrt(sigma * sigma + kResolutionVariance);
}

}  // namespace

double readingNoise(const std::vector<double>& as, double floorFactor) {
  // Near zero the negative readings were replaced by zero and the rest are cut on one side, and
  // a fall to zero is a step no noise makes: a first estimate finds where the readings stand
  // clear of it, and the noise is measured there when a few triplets are.
  constexpr std::size_t kMinTriplets = 3;
  std::size_t count = 0;
  const double first = secondDifferenceNoise(as, -std::numeric_limits<double>::infinity(), count);
  const double clear = secondDifferenceNoise(as, floorFactor * first, count);
  return count >= kMinTriplets ? clear : first;
}

}  // namespace ocrelis::kinetics
