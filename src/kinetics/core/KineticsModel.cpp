#include "kinetics/core/KineticsModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/LineFit.h"
#include "core/StudentT.h"

namespace ocrelis::kinetics {

namespace {

constexpr double kSecondsPerMinute = 60.0;

using core::fixedDecimals;

std::string halfLifeLine(const char* what, std::optional<double> minutes, const char* missing) {
  std::string line = std::string("t½ (") + what + ")";
  if (!minutes) return line + " : " + missing;
  return line + " = " + fixedDecimals(*minutes, 2) +
         " min = " + fixedDecimals(*minutes * kSecondsPerMinute, 0) + " s";
}

// The time the law takes from t = 0 to the absorbance `level`; none when it never gets there.
std::optional<double> timeToLevel(const OrderFit& f, double level) {
  const double d = f.a0 - f.aInfinity;
  double t = std::numeric_limits<double>::quiet_NaN();
  switch (f.order) {
    case 0:
      t = f.sign * (f.a0 - level) / f.k;
      break;
    case 1: {
      const double ratio = (level - f.aInfinity) / d;
      if (ratio > 0.0 && ratio < 1.0) t = -std::log(ratio) / f.k;
      break;
    }
    default: {
      const double ratio = d / (level - f.aInfinity);
      if (ratio > 1.0) t = (ratio - 1.0) / (f.sign * f.k * d);
      break;
    }
  }
  if (!std::isfinite(t) || t < 0.0) return std::nullopt;
  return t;
}

// The best of an order's two fits: with A∞ when the criterion prefers it and A∞ stands out
// of its own noise and of the zero's; a rising run has only the one with A∞.
std::optional<OrderFit> chooseVariant(const std::optional<OrderFit>& without,
                                      const std::optional<OrderFit>& with) {
  if (!with) return without;
  const bool stands =
      std::abs(with->aInfinity) > std::max(kMinFinalAbsorbance, 3.0 * with->uAInfinity);
  if (!without) return with;
  if (with->aicc < without->aicc && stands) return with;
  return without;
}

// The R² of a straight line through the given y of the readings; 0 with fewer than three.
double lineR2(const std::vector<double>& ts, const std::vector<double>& ys) {
  if (ys.size() < kMinModelPoints) return 0.0;
  const auto line = core::fitLine(ts, ys);
  return line ? line->r2 : 0.0;
}

}  // namespace

std::optional<double> KineticsModel::expandedK() const {
  if (!core::usableUncertainty(uK)) return std::nullopt;
  return coverage.factor * *uK;
}

bool KineticsModel::changes() const {
  const auto u = expandedK();
  return !u || k > *u;
}

bool KineticsModel::fitsWell() const {
  return *std::max_element(r2.begin(), r2.end()) >= kGoodFitR2;
}

double KineticsModel::absorbanceAt(double minute) const {
  const double a = fit.absorbanceAt(minute - firstMinute);
  // A falling straight line ends at zero, where the reagent is used up.
  return fit.order == 0 && !rising ? std::max(0.0, a) : a;
}

std::optional<KineticsModel> kineticsModel(const std::vector<double>& minutes,
                                           const std::vector<core::Absorbance>& absorbances) {
  const std::size_t n = std::min(minutes.size(), absorbances.size());
  const auto real = [&](std::size_t i) {
    return !absorbances[i].isZeroed() && std::isfinite(absorbances[i].value()) &&
           std::isfinite(minutes[i]);
  };
  std::vector<std::size_t> readings;
  for (std::size_t i = 0; i < n; ++i)
    if (real(i)) readings.push_back(i);
  if (readings.size() < kMinModelPoints) return std::nullopt;
  std::vector<double> allT;
  std::vector<double> allA;
  for (std::size_t i : readings) {
    allT.push_back(minutes[i]);
    allA.push_back(absorbances[i].value());
  }
  // Which way the run goes: the slope of every reading the instrument gave.
  const auto trend = core::fitLine(allT, allA);
  if (!trend || trend->slope == 0.0) return std::nullopt;
  const Direction direction = trend->slope < 0.0 ? Direction::Falling : Direction::Rising;

  KineticsModel model;
  model.rising = direction == Direction::Rising;
  model.noise = readingNoise(allA, kNoiseFloorFactor);
  model.noiseFloor = kNoiseFloorFactor * model.noise;
  // The usable readings: a falling run's end at its first reading under the floor (chosen by
  // time, so the noise of the kept ones is not cut on one side); a rising run leaves out its
  // low start.
  std::vector<std::size_t> used;
  for (std::size_t i : readings) {
    const bool low = !(absorbances[i].value() >= model.noiseFloor);
    if (!low) {
      used.push_back(i);
    } else if (direction == Direction::Falling && !used.empty()) {
      break;
    }
  }
  model.usable = used.size();
  model.leftOut = n - used.size();
  if (used.size() < kMinModelPoints) return std::nullopt;
  const std::size_t first = used.front();
  std::vector<double> ts;
  std::vector<double> as;
  for (std::size_t i : used) {
    ts.push_back(minutes[i] - minutes[first]);
    as.push_back(absorbances[i].value());
  }
  model.firstMinute = minutes[first];
  model.lastMinute = minutes[used.back()];

  std::array<std::optional<OrderFit>, 3> fits;
  fits[0] = fitOrder(0, false, direction, ts, as);
  for (int order = 1; order < 3; ++order) {
    fits[order] = chooseVariant(fitOrder(order, false, direction, ts, as),
                                fitOrder(order, true, direction, ts, as));
  }
  int best = -1;
  for (int order = 0; order < 3; ++order) {
    if (fits[order] && (best < 0 || fits[order]->aicc < fits[best]->aicc)) best = order;
  }
  if (best < 0) return std::nullopt;
  model.fit = *fits[best];
  model.order = best;
  model.orderDecided = !model.tooShortToDecide();
  for (int order = 0; order < 3; ++order) {
    if (order != best && fits[order] && fits[order]->aicc - model.fit.aicc < kDecidedLikelihood)
      model.orderDecided = false;
  }
  model.k = model.fit.k;
  model.a0 = model.fit.a0;
  model.uK = model.fit.uK;
  const std::size_t dof = model.fit.degreesOfFreedom();
  model.coverage = {core::studentT95(dof), dof};
  if (model.fit.withFinal) {
    model.aInfinity = model.fit.aInfinity;
    model.uAInfinity = model.fit.uAInfinity;
  }

  // The straight lines of the curriculum, on the distance to A∞ where it stands above the noise.
  const double s = model.fit.sign;
  const double end = model.fit.aInfinity;
  std::vector<double> lineT;
  std::array<std::vector<double>, 3> lineY;
  for (std::size_t i = 0; i < as.size(); ++i) {
    const double d = s * (as[i] - end);
    if (!(d >= kLineFloorFactor * model.noise)) continue;
    lineT.push_back(ts[i]);
    lineY[0].push_back(as[i]);
    lineY[1].push_back(std::log(d));
    lineY[2].push_back(1.0 / d);
  }
  for (int order = 0; order < 3; ++order) model.r2[order] = lineR2(lineT, lineY[order]);

  // Half-way from the start to the end: (A₀ + A∞)/2, with A∞ = 0 when none is kept or when
  // the kept one lies below zero (a zero to check, not an end of the reaction).
  const double halfEnd =
      model.aInfinity && (model.rising || *model.aInfinity > 0.0) ? *model.aInfinity : 0.0;
  if (!model.changes()) return model;
  model.halfLifeFit = timeToLevel(model.fit, (model.a0 + halfEnd) / 2.0);
  // From the readings themselves: where they first cross half-way from the first usable
  // reading, between two usable readings.
  const double half = (as.front() + halfEnd) / 2.0;
  for (std::size_t j = 1; j < as.size(); ++j) {
    if (s * (as[j] - half) > 0.0) continue;
    const double before = as[j - 1];
    const double t = ts[j - 1] + (before - half) * (ts[j] - ts[j - 1]) / (before - as[j]);
    model.halfLifePoints = t;
    break;
  }
  return model;
}

std::vector<std::string> KineticsModel::remarks() const {
  std::vector<std::string> out;
  // Without a measurable change there is no order to fit or decide: the box says so instead,
  // and only a run too short to tell anything is said as well.
  if (!changes()) {
    if (tooShortToDecide()) out.emplace_back(kTooShortRemark);
    return out;
  }
  if (!fitsWell()) out.emplace_back(kPoorFitRemark);
  if (tooShortToDecide())
    out.emplace_back(kTooShortRemark);
  else if (!orderDecided)
    out.emplace_back(kUndecidedRemark);
  if (aInfinity && !rising)
    out.emplace_back(*aInfinity > 0.0 ? kFinalAbsorbanceRemark : kBelowModelRemark);
  if (changes() && halfLifeExtrapolated() && halfLifeFit)
    out.emplace_back(kExtrapolatedHalfLifeRemark);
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
  samples = std::max(samples, 2);
  curve.reserve(static_cast<std::size_t>(samples));
  const double span = model.lastMinute - model.firstMinute;
  for (int i = 0; i < samples; ++i) {
    const double t = model.firstMinute + span * i / (samples - 1);
    const double a = model.absorbanceAt(t);
    if (!std::isfinite(a)) return {};
    curve.emplace_back(t, a);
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

std::string lineName(const KineticsModel& model, int order) {
  std::string distance = " A";
  if (model.aInfinity) distance = model.rising ? "(A∞ − A)" : "(A − A∞)";
  switch (order) {
    case 0:
      return "ordre 0, A = f(t)";
    case 1:
      return "ordre 1, ln" + distance + " = f(t)";
    default:
      return "ordre 2, 1/" + (model.aInfinity ? distance : std::string("A")) + " = f(t)";
  }
}

std::vector<std::string> kineticsResultLines(const std::optional<KineticsModel>& model) {
  if (!model) return {kNoModelText};
  std::vector<std::string> lines{"Ordre retenu : " + std::to_string(model->order)};
  for (int order = 0; order < 3; ++order)
    lines.push_back(lineName(*model, order) + " : R² = " + fixedDecimals(model->r2[order], 5));
  const std::string unit = rateUnit(model->order);
  for (std::string& line :
       core::resultWithUncertaintyLines("k", model->k, model->uK, unit, model->coverage))
    lines.push_back(std::move(line));
  if (model->aInfinity) {
    for (std::string& line : core::resultWithUncertaintyLines(
             "A∞", *model->aInfinity, model->uAInfinity, "", model->coverage))
      lines.push_back(std::move(line));
  }
  if (!model->changes()) {
    lines.emplace_back(kNoChangeText);
  } else {
    std::string fitted = halfLifeLine("modèle", model->halfLifeFit, "non calculable");
    if (model->halfLifeFit) fitted += " depuis la première lecture";
    if (model->halfLifeFit && model->halfLifeExtrapolated()) fitted += " (extrapolé)";
    lines.push_back(std::move(fitted));
    if (!model->halfLifeExtrapolated())
      lines.push_back(halfLifeLine("points", model->halfLifePoints, "non atteint"));
  }
  if (std::string leftOut = leftOutLine(*model); !leftOut.empty())
    lines.push_back(std::move(leftOut));
  for (std::string& remark : model->remarks()) lines.push_back(std::move(remark));
  return lines;
}

}  // namespace ocrelis::kinetics
