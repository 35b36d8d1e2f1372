#include "kinetics/core/KineticsModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberTexts.h"

namespace ocrelis::kinetics {

namespace {

constexpr double kSecondsPerMinute = 60.0;
// The readings step by 0.001: a uniform rounding error of standard deviation r / sqrt(12).
constexpr double kReadingResolution = 0.001;

using core::fixedDecimals;

std::string r2Line(int order, const char* axis, double r2) {
  return "ordre " + std::to_string(order) + ", " + axis + " : R² = " + fixedDecimals(r2, 5);
}

std::string halfLifeLine(const char* what, std::optional<double> minutes, const char* missing) {
  std::string line = std::string("t½ (") + what + ")";
  if (!minutes) return line + " : " + missing;
  return line + " = " + fixedDecimals(*minutes, 2) +
         " min = " + fixedDecimals(*minutes * kSecondsPerMinute, 0) + " s";
}

// The absorbance that a fit of the given order gives at t (minutes from the first point);
// infinite where the fit of 1/A crosses zero.
double fittedAbsorbance(int order, const LineFit& fit, double t) {
  const double y = fit.intercept + fit.slope * t;
  switch (order) {
    case 0:
      return y;
    case 1:
      return std::exp(y);
    default:
      return y > 0.0 ? 1.0 / y : std::numeric_limits<double>::infinity();
  }
}

// Σ(A − Â)² of a fit, back in absorbance, where the instrument's noise lies: the three fits
// are compared there, not by their R² in three different spaces.
double absorbanceResiduals(int order, const LineFit& fit, const std::vector<double>& ts,
                           const std::vector<double>& as) {
  double sum = 0.0;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    const double r = as[i] - fittedAbsorbance(order, fit, ts[i]);
    sum += r * r;
  }
  return sum;
}

// The slope's standard error, with the reading resolution carried into the fitted y (dy/dA is
// 1, 1/A and -1/A²), so that readings exactly on the line keep an uncertainty.
double slopeUncertainty(int order, const LineFit& fit, const std::vector<double>& as) {
  const auto n = static_cast<double>(as.size());
  double resolution2 = 0.0;
  for (double a : as) {
    const double dyda = order == 0 ? 1.0 : order == 1 ? 1.0 / a : 1.0 / (a * a);
    resolution2 += dyda * dyda;
  }
  resolution2 *= kReadingResolution * kReadingResolution / 12.0 / n;
  return std::sqrt((fit.residualSumSquares / (n - 2.0) + resolution2) / fit.sxx);
}

}  // namespace

double KineticsModel::absorbanceAt(double minute) const {
  const double t = minute - firstMinute;
  switch (order) {
    case 0:
      return std::max(0.0, a0 - k * t);
    case 1:
      return a0 * std::exp(-k * t);
    default:
      return a0 / (1.0 + k * a0 * t);
  }
}

std::optional<KineticsModel> kineticsModel(const std::vector<double>& minutes,
                                           const std::vector<core::Absorbance>& absorbances) {
  const std::size_t n = std::min(minutes.size(), absorbances.size());
  const auto real = [&](std::size_t i) {
    const double a = absorbances[i].value();
    return !absorbances[i].isZeroed() && std::isfinite(a) && std::isfinite(minutes[i]);
  };
  // The floor follows the first reading the instrument really gave.
  std::size_t firstReading = n;
  for (std::size_t i = 0; i < n && firstReading == n; ++i) {
    if (real(i) && absorbances[i].value() > 0.0) firstReading = i;
  }
  if (firstReading == n) return std::nullopt;
  const double floor =
      std::max(kNoiseFloorMin, kNoiseFloorShare * absorbances[firstReading].value());

  // ln A and 1/A need A > 0, and readings lost in the noise would bend every fit.
  std::vector<double> ts;
  std::vector<double> as;
  std::size_t first = n;
  std::size_t leftOut = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = absorbances[i].value();
    if (!real(i) || !(a >= floor)) {
      ++leftOut;
      continue;
    }
    if (first == n) first = i;
    ts.push_back(minutes[i] - minutes[first]);
    as.push_back(a);
  }
  if (as.size() < kMinModelPoints) return std::nullopt;

  std::vector<double> lnA(as.size());
  std::vector<double> inverseA(as.size());
  std::transform(as.begin(), as.end(), lnA.begin(), [](double a) { return std::log(a); });
  std::transform(as.begin(), as.end(), inverseA.begin(), [](double a) { return 1.0 / a; });
  const std::array<std::optional<LineFit>, 3> fits{fitLine(ts, as), fitLine(ts, lnA),
                                                   fitLine(ts, inverseA)};
  if (!fits[0] || !fits[1] || !fits[2]) return std::nullopt;

  KineticsModel model;
  model.noiseFloor = floor;
  model.leftOut = leftOut;
  for (int order = 0; order < 3; ++order) model.r2[order] = fits[order]->r2;
  // The straightest line; a tie goes to the lower order.
  model.order =
      static_cast<int>(std::max_element(model.r2.begin(), model.r2.end()) - model.r2.begin());
  const LineFit& fit = *fits[model.order];
  model.firstMinute = minutes[first];
  model.lastMinute = minutes[first] + ts.back();
  switch (model.order) {
    case 0:
      model.k = -fit.slope;
      model.a0 = fit.intercept;
      if (model.a0 > 0.0) model.halfLifeFit = model.a0 / (2.0 * model.k);
      break;
    case 1:
      model.k = -fit.slope;
      model.a0 = std::exp(fit.intercept);
      model.halfLifeFit = std::log(2.0) / model.k;
      break;
    default:
      model.k = fit.slope;
      model.a0 = fit.intercept > 0.0 ? 1.0 / fit.intercept : 0.0;
      if (fit.intercept > 0.0) model.halfLifeFit = fit.intercept / model.k;
      break;
  }
  // Absorbances that do not fall have no half-reaction time and no rate constant.
  if (!(model.k > 0.0) || !std::isfinite(model.k)) return std::nullopt;
  if (model.halfLifeFit && !std::isfinite(*model.halfLifeFit)) model.halfLifeFit.reset();
  if (const double u = slopeUncertainty(model.order, fit, as); std::isfinite(u)) model.uK = u;

  // With Gaussian noise on A, n·ln(SSR_other / SSR_chosen) is twice the log-likelihood ratio
  // of two fits with as many parameters each.
  const double chosen = absorbanceResiduals(model.order, fit, ts, as);
  const auto points = static_cast<double>(as.size());
  for (int order = 0; order < 3; ++order) {
    if (order == model.order) continue;
    const double other = absorbanceResiduals(order, *fits[order], ts, as);
    const double evidence =
        chosen > 0.0 ? points * std::log(other / chosen) : std::numeric_limits<double>::infinity();
    if (!(evidence >= kDecidedLikelihood)) model.orderDecided = false;
  }

  // From the readings themselves: where A first falls to half of the first usable reading,
  // between two usable readings (a reading replaced by zero is no reading, and one lost in the
  // noise says nothing of where the half was crossed).
  const double half = absorbances[first].value() / 2.0;
  std::size_t previous = first;
  for (std::size_t i = first + 1; i < n; ++i) {
    if (!real(i) || !(absorbances[i].value() >= floor)) continue;
    const double a = absorbances[i].value();
    if (a > half) {
      previous = i;
      continue;
    }
    const double before = absorbances[previous].value();
    const double t =
        minutes[previous] + (before - half) * (minutes[i] - minutes[previous]) / (before - a);
    model.halfLifePoints = t - minutes[first];
    break;
  }
  return model;
}

std::vector<std::string> KineticsModel::remarks() const {
  std::vector<std::string> out;
  if (!fitsWell()) out.emplace_back(kPoorFitRemark);
  if (!orderDecided) out.emplace_back(kUndecidedRemark);
  if (halfLifeExtrapolated() && halfLifeFit) out.emplace_back(kExtrapolatedHalfLifeRemark);
  return out;
}

std::string rateUnit(int order) {
  switch (order) {
    case 0:
      return "Abs·min⁻¹";
    case 1:
      return "min⁻¹";
    default:
      return "Abs⁻¹·min⁻¹";
  }
}

std::vector<std::pair<double, double>> modelCurve(const KineticsModel& model, int samples) {
  std::vector<std::pair<double, double>> curve;
  if (!(model.a0 > 0.0)) return curve;
  samples = std::max(samples, 2);
  curve.reserve(static_cast<std::size_t>(samples));
  const double span = model.lastMinute - model.firstMinute;
  for (int i = 0; i < samples; ++i) {
    const double t = model.firstMinute + span * i / (samples - 1);
    curve.emplace_back(t, model.absorbanceAt(t));
  }
  return curve;
}

std::string leftOutLine(const KineticsModel& model) {
  if (model.leftOut == 0) return {};
  const bool one = model.leftOut == 1;
  return std::to_string(model.leftOut) + (one ? " lecture" : " lectures") +
         " sous le seuil de bruit (A < " + fixedDecimals(model.noiseFloor, 3) + ") " +
         (one ? "écartée" : "écartées") + " des ajustements";
}

std::vector<std::string> kineticsResultLines(const std::optional<KineticsModel>& model) {
  if (!model) return {kNoModelText};
  std::vector<std::string> lines{
      "Ordre retenu : " + std::to_string(model->order),
      r2Line(0, "A = f(t)", model->r2[0]),
      r2Line(1, "ln A = f(t)", model->r2[1]),
      r2Line(2, "1/A = f(t)", model->r2[2]),
  };
  const std::string unit = rateUnit(model->order);
  if (core::usableUncertainty(model->uK)) {
    for (std::string& line : core::resultWithUncertaintyLines("k", model->k, model->uK, unit))
      lines.push_back(std::move(line));
  } else {
    lines.push_back("k = " + core::fourDigitsText(model->k) + " " + unit);
  }
  std::string fitted = halfLifeLine("modèle", model->halfLifeFit, "non calculable");
  if (model->halfLifeFit && model->halfLifeExtrapolated()) fitted += " (extrapolé)";
  lines.push_back(std::move(fitted));
  if (!model->halfLifeExtrapolated())
    lines.push_back(halfLifeLine("points", model->halfLifePoints, "non atteint"));
  if (std::string leftOut = leftOutLine(*model); !leftOut.empty())
    lines.push_back(std::move(leftOut));
  for (std::string& remark : model->remarks()) lines.push_back(std::move(remark));
  return lines;
}

}  // namespace ocrelis::kinetics
