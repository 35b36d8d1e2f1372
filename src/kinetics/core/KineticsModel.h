#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Absorbance.h"

// The rate law of a kinetic run as the school curriculum checks it: A, ln A and 1/A against
// time, each by a least-squares line; the straightest gives the order, its slope the rate
// constant, and the half-reaction time follows from the fit and, separately, from the points.
// Times in minutes, counted from the first usable point.
namespace ocrelis::kinetics {

inline constexpr const char* kNoModelText = "modèle non calculable";
inline constexpr std::size_t kMinModelPoints = 3;

struct LineFit {
  double intercept = 0.0;
  double slope = 0.0;
  double r2 = 0.0;
};

// y = intercept + slope·x by least squares; none with fewer than two points or when x or y
// does not vary (R² has no meaning then).
std::optional<LineFit> fitLine(const std::vector<double>& xs, const std::vector<double>& ys);

struct KineticsModel {
  int order = 1;                         // 0, 1 or 2
  std::array<double, 3> r2{};            // of A, ln A and 1/A against t
  double k = 0.0;                        // > 0, in rateUnit(order)
  double a0 = 0.0;                       // the fitted absorbance at the first usable point
  double firstMinute = 0.0;              // time of the first usable point
  double lastMinute = 0.0;               // time of the last usable point
  std::optional<double> halfLifeFit;     // minutes; none when the fit gives no A0 > 0
  std::optional<double> halfLifePoints;  // minutes; none when A never falls to half

  // The fitted absorbance at a time of the run (minutes, same origin as the points).
  double absorbanceAt(double minute) const;
};

// The model of a run; none with fewer than three points above zero, or when the absorbance
// does not fall.
std::optional<KineticsModel> kineticsModel(const std::vector<double>& minutes,
                                           const std::vector<core::Absorbance>& absorbances);

// "A·min⁻¹", "min⁻¹", "A⁻¹·min⁻¹": the unit of k for each order (A: one unit of absorbance).
std::string rateUnit(int order);

// The fitted curve from the first to the last usable point, as (minute, absorbance).
std::vector<std::pair<double, double>> modelCurve(const KineticsModel& model, int samples = 200);

// The lines of the result box: the order, the three R², k, the two half-reaction times in
// minutes and seconds; kNoModelText alone without a model.
std::vector<std::string> kineticsResultLines(const std::optional<KineticsModel>& model);

// A positive value with four significant digits and a decimal point ("0.1200", "5.776",
// "1.234·10⁻⁴").
std::string fourDigitsText(double value);

}  // namespace ocrelis::kinetics
