#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/Absorbance.h"

// The calibration written as a result a pupil hands in: k and the concentration of X with
// their uncertainties, how straight the standards lie, and whether X was interpolated.
// Built on the same slope as the equation text, so both always agree.
namespace ocrelis::calibration {

// The readings step by 0.001: a uniform rounding error of standard deviation r / sqrt(12).
inline constexpr double kReadingResolution = 0.001;
// Below this R² the standards are not taken for proportional.
inline constexpr double kProportionalR2 = 0.99;

inline constexpr const char* kOneStandardRemark = "incertitude non calculable (un seul étalon)";
inline constexpr const char* kExtrapolatedRemark =
    "hors de la gamme des étalons : résultat extrapolé";
inline constexpr const char* kNotProportionalRemark =
    "les étalons ne sont pas proportionnels à la concentration : vérifier les solutions";

struct XResult {
  double absorbance = 0.0;
  double concentration = 0.0;         // A_X / k
  std::optional<double> uncertainty;  // u(C_X), standard; none with one standard
  bool inRange = false;               // min C_i <= C_X <= max C_i
  std::optional<double> expanded() const;
};

struct CalibrationResult {
  std::size_t n = 0;
  double k = 0.0;
  std::optional<double> residualSd;   // s, from two standards on
  std::optional<double> uAbsorbance;  // u(A)
  std::optional<double> uK;           // u(k), standard
  std::optional<double> r2;           // through the origin, as the workbook's trendline
  double minConcentration = 0.0;
  double maxConcentration = 0.0;
  std::optional<XResult> x;
  std::optional<double> expandedK() const;
  bool proportional() const { return !r2 || *r2 >= kProportionalR2; }
};

// The result of the complete pairs and, when given, of an X absorbance. None when the slope
// is undefined or 0, where no result can be written.
std::optional<CalibrationResult> calibrationResult(const std::vector<double>& concentrations,
                                                   const std::vector<core::Absorbance>& absorbances,
                                                   std::optional<double> absorbanceX);

// The unit of k, the inverse of the concentration unit: "mol/L" gives "L/mol".
std::string slopeUnit(const std::string& concentrationUnit);

// How a value and its expanded uncertainty are written: U rounded to two significant digits,
// the value to the same decimal place, one power of ten for both. `exponent` is that power,
// `decimals` the digits after the point of both mantissas.
struct ResultDigits {
  int exponent = 0;
  int decimals = 0;
};
ResultDigits resultDigits(double value, std::optional<double> expanded);

// "(9.850 ± 0.046)·10⁴", or "9.850·10⁴" without an uncertainty (four significant digits);
// no power when it is 10⁰.
std::string valueText(double value, std::optional<double> expanded);

// The lines of the result box: k, R², C_X, then the remarks that apply.
std::vector<std::string> resultLines(const CalibrationResult& result,
                                     const std::string& concentrationUnit);

// "R² = 0.99998".
std::string r2Text(double r2);

}  // namespace ocrelis::calibration
