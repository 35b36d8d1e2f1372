#include "kinetics/core/KineticsModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace ocrelis::kinetics {

namespace {

constexpr double kSecondsPerMinute = 60.0;

std::string toText(double value, std::chars_format format, int precision) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

std::string superscript(int exponent) {
  static constexpr const char* kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text = exponent < 0 ? "⁻" : "";
  for (char c : std::to_string(std::abs(exponent))) text += kDigits[c - '0'];
  return text;
}

std::string r2Line(int order, const char* axis, double r2) {
  return "ordre " + std::to_string(order) + ", " + axis +
         " : R² = " + toText(r2, std::chars_format::fixed, 5);
}

std::string halfLifeLine(const char* what, std::optional<double> minutes, const char* missing) {
  std::string line = std::string("t½ (") + what + ")";
  if (!minutes) return line + " : " + missing;
  return line + " = " + toText(*minutes, std::chars_format::fixed, 2) +
         " min = " + toText(*minutes * kSecondsPerMinute, std::chars_format::fixed, 0) + " s";
}

}  // namespace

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
  if (!(sxx > 0.0) || !(syy > 0.0) || !std::isfinite(sxx) || !std::isfinite(syy)) {
    return std::nullopt;
  }
  LineFit fit;
  fit.slope = sxy / sxx;
  fit.intercept = meanY - fit.slope * meanX;
  fit.r2 = std::clamp(sxy * sxy / (sxx * syy), 0.0, 1.0);
  return fit;
}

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
  // ln A and 1/A need A > 0: a reading clamped to zero takes no part in the fits.
  std::vector<double> ts;
  std::vector<double> as;
  std::size_t first = n;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = absorbances[i].value();
    if (!(a > 0.0) || !std::isfinite(a) || !std::isfinite(minutes[i])) continue;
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

  // From the points themselves: where A first falls to half of the first usable reading.
  // Readings clamped to zero count here: they are below half.
  const double half = absorbances[first].value() / 2.0;
  for (std::size_t i = first + 1; i < n; ++i) {
    const double a = absorbances[i].value();
    if (a > half) continue;
    const double previous = absorbances[i - 1].value();
    const double t =
        minutes[i - 1] + (previous - half) * (minutes[i] - minutes[i - 1]) / (previous - a);
    model.halfLifePoints = t - minutes[first];
    break;
  }
  return model;
}

std::string rateUnit(int order) {
  switch (order) {
    case 0:
      return "A·min⁻¹";
    case 1:
      return "min⁻¹";
    default:
      return "A⁻¹·min⁻¹";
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

std::string fourDigitsText(double value) {
  if (!std::isfinite(value)) return {};
  if (value == 0.0) return "0.000";
  const std::string scientific = toText(value, std::chars_format::scientific, 3);
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  std::string_view digits(scientific);
  const char* from = scientific.data() + e + 1;
  if (*from == '+') ++from;
  std::from_chars(from, scientific.data() + scientific.size(), exponent);
  if (exponent >= -3 && exponent <= 3)
    return toText(value, std::chars_format::fixed, std::max(0, 3 - exponent));
  return std::string(digits.substr(0, e)) + "·10" + superscript(exponent);
}

std::vector<std::string> kineticsResultLines(const std::optional<KineticsModel>& model) {
  if (!model) return {kNoModelText};
  return {
      "Ordre retenu : " + std::to_string(model->order),
      r2Line(0, "A = f(t)", model->r2[0]),
      r2Line(1, "ln A = f(t)", model->r2[1]),
      r2Line(2, "1/A = f(t)", model->r2[2]),
      "k = " + fourDigitsText(model->k) + " " + rateUnit(model->order),
      halfLifeLine("modèle", model->halfLifeFit, "non calculable"),
      halfLifeLine("points", model->halfLifePoints, "non atteint"),
  };
}

}  // namespace ocrelis::kinetics
