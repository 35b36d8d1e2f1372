#include "calibration/core/CalibrationResult.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "calibration/core/NumberForms.h"
#include "calibration/core/ProportionalModel.h"

namespace ocrelis::calibration {

namespace {

// The decimal exponent of a value written in scientific form with `precision` digits after
// the point, so after the rounding that form makes (9.9996 with 3 gives 1); with a negative
// precision, of the value itself.
int roundedExponent(double value, int precision) {
  char buffer[64];
  const auto result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                                    std::chars_format::scientific)
                                    : std::to_chars(buffer, buffer + sizeof buffer, value,
                                                    std::chars_format::scientific, precision);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t from = text.find('e') + 1;
  if (text[from] == '+') ++from;
  int exponent = 0;
  std::from_chars(text.data() + from, text.data() + text.size(), exponent);
  return exponent;
}

// U rounded to two significant digits.
double roundedToTwoDigits(double u) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, u, std::chars_format::scientific, 1);
  double rounded = u;
  std::from_chars(buffer, result.ptr, rounded);
  return rounded;
}

std::string superscript(int exponent) {
  static constexpr const char* kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text = exponent < 0 ? "⁻" : "";
  for (char c : std::to_string(std::abs(exponent))) text += kDigits[c - '0'];
  return text;
}

bool usable(std::optional<double> u) { return u && std::isfinite(*u) && *u > 0.0; }

}  // namespace

std::optional<double> XResult::expanded() const {
  if (!uncertainty) return std::nullopt;
  return 2.0 * *uncertainty;
}

std::optional<double> CalibrationResult::expandedK() const {
  if (!uK) return std::nullopt;
  return 2.0 * *uK;
}

std::optional<CalibrationResult> calibrationResult(const std::vector<double>& concentrations,
                                                   const std::vector<core::Absorbance>& absorbances,
                                                   std::optional<double> absorbanceX) {
  const std::optional<double> k = slope(concentrations, absorbances);
  if (!k || *k == 0.0) return std::nullopt;
  CalibrationResult r;
  r.n = std::min(concentrations.size(), absorbances.size());
  r.k = *k;
  double sumCC = 0.0;
  double sumAA = 0.0;
  double sumResidual2 = 0.0;
  r.minConcentration = concentrations.front();
  r.maxConcentration = concentrations.front();
  for (std::size_t i = 0; i < r.n; ++i) {
    const double c = concentrations[i];
    const double a = absorbances[i].value();
    const double residual = a - r.k * c;
    sumCC += c * c;
    sumAA += a * a;
    sumResidual2 += residual * residual;
    r.minConcentration = std::min(r.minConcentration, c);
    r.maxConcentration = std::max(r.maxConcentration, c);
  }
  if (r.n >= 2) {
    r.residualSd = std::sqrt(sumResidual2 / static_cast<double>(r.n - 1));
    r.uAbsorbance =
        std::sqrt(*r.residualSd * *r.residualSd + kReadingResolution * kReadingResolution / 12.0);
    r.uK = *r.uAbsorbance / std::sqrt(sumCC);
    // sumAA > 0, since k is not 0.
    r.r2 = 1.0 - sumResidual2 / sumAA;
  }
  if (absorbanceX) {
    if (const auto cx = concentrationX(*absorbanceX, k)) {
      XResult x;
      x.absorbance = *absorbanceX;
      x.concentration = *cx;
      if (r.uK) {
        x.uncertainty =
            std::sqrt(*r.uAbsorbance * *r.uAbsorbance + *cx * *cx * *r.uK * *r.uK) / std::abs(r.k);
      }
      x.inRange = r.minConcentration <= *cx && *cx <= r.maxConcentration;
      r.x = x;
    }
  }
  return r;
}

std::string slopeUnit(const std::string& concentrationUnit) {
  static constexpr std::string_view kPerLitre = "/L";
  const std::string_view unit(concentrationUnit);
  if (unit.size() > kPerLitre.size() && unit.ends_with(kPerLitre))
    return "L/" + std::string(unit.substr(0, unit.size() - kPerLitre.size()));
  return "(" + concentrationUnit + ")⁻¹";
}

ResultDigits resultDigits(double value, std::optional<double> expanded) {
  if (!usable(expanded) || !std::isfinite(value)) {
    constexpr int kSignificant = 4;
    return {value == 0.0 || !std::isfinite(value) ? 0 : roundedExponent(value, kSignificant - 1),
            kSignificant - 1};
  }
  const int uExponent = roundedExponent(*expanded, 1);
  const int place = uExponent - 1;  // the decimal place of U's second digit
  int exponent = uExponent;
  if (value != 0.0) {
    const int own = roundedExponent(value, -1);
    // Rounded to U's place; a value below that place rounds away and leaves U's power.
    if (own >= place) exponent = std::max(exponent, roundedExponent(value, own - place));
  }
  return {exponent, exponent - place};
}

std::string valueText(double value, std::optional<double> expanded) {
  const ResultDigits digits = resultDigits(value, expanded);
  const double scale = std::pow(10.0, digits.exponent);
  std::string text = fixedDecimals(value / scale, digits.decimals);
  if (usable(expanded)) {
    text = "(" + text + " ± " +
           fixedDecimals(roundedToTwoDigits(*expanded) / scale, digits.decimals) + ")";
  }
  if (digits.exponent != 0) text += "·10" + superscript(digits.exponent);
  return text;
}

std::string r2Text(double r2) { return "R² = " + fixedDecimals(r2, 5); }

std::vector<std::string> resultLines(const CalibrationResult& result,
                                     const std::string& concentrationUnit) {
  std::vector<std::string> lines;
  lines.push_back("k = " + valueText(result.k, result.expandedK()) + " " +
                  slopeUnit(concentrationUnit));
  if (result.r2) lines.push_back(r2Text(*result.r2));
  if (result.x) {
    lines.push_back("C_X = " + valueText(result.x->concentration, result.x->expanded()) + " " +
                    concentrationUnit);
  }
  if (result.n == 1) lines.emplace_back(kOneStandardRemark);
  if (result.x && !result.x->inRange) lines.emplace_back(kExtrapolatedRemark);
  if (!result.proportional()) lines.emplace_back(kNotProportionalRemark);
  return lines;
}

}  // namespace ocrelis::calibration
