#include "calibration/core/ProportionalModel.h"

#include <cmath>

#include "core/NumberTexts.h"

namespace ocrelis::calibration {

using core::fixedDecimals;
using core::fixedScientific;
using core::shortScientific;

namespace {
bool strictlyBetweenOneAndTen(double v) { return v > 1.0 && v < 10.0; }
}  // namespace

std::optional<double> slope(const std::vector<double>& concentrations,
                            const std::vector<core::Absorbance>& absorbances) {
  const std::size_t n = std::min(concentrations.size(), absorbances.size());
  double sumCA = 0.0;
  double sumCC = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double c = concentrations[i];
    sumCA += c * absorbances[i].value();
    sumCC += c * c;
  }
  if (sumCC == 0.0 || !std::isfinite(sumCC) || !std::isfinite(sumCA)) return std::nullopt;
  const double k = sumCA / sumCC;
  if (!std::isfinite(k)) return std::nullopt;
  return k;
}

std::string kText(double k) {
  if (k < 1.0 || k >= 10.0) return shortScientific(k, 3);
  // Straight from double: going through float (as qfloat16 does) would round twice.
  const auto half = static_cast<_Float16>(k);
  return fixedDecimals(static_cast<double>(half), 3);
}

std::string equationText(std::optional<double> k) {
  return k ? "A = " + kText(*k) + " x C" : kUndefinedSlopeText;
}

std::string enlargedEquationText(std::optional<double> k) {
  return k ? equationText(k) + " " : kUndefinedSlopeText;
}

std::optional<double> concentrationX(double absorbanceX, std::optional<double> k) {
  if (!k || *k == 0.0) return std::nullopt;
  const double c = absorbanceX / *k;
  if (!std::isfinite(c)) return std::nullopt;
  return c;
}

std::string xConcentrationOneDecimal(double c) {
  return strictlyBetweenOneAndTen(c) ? fixedDecimals(c, 1) : shortScientific(c, 1);
}

std::string xConcentrationTwoDecimals(double c) {
  return strictlyBetweenOneAndTen(c) ? fixedDecimals(c, 2) : shortScientific(c, 2);
}

std::string hoverText(double c, double a, const std::string& unit) {
  const std::string cText =
      strictlyBetweenOneAndTen(c) ? fixedDecimals(c, 2) : fixedScientific(c, 2);
  return "A = " + fixedDecimals(a, 3) + "\nC = " + cText + " " + unit;
}

}  // namespace ocrelis::calibration
