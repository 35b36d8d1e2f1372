#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Absorbance.h"
#include "core/LineFit.h"

// The rate law of a kinetic run as the school curriculum checks it: A, ln A and 1/A against
// time, each by a least-squares line; the straightest gives the order, its slope the rate
// constant, and the half-reaction time follows from the fit and, separately, from the points.
// Times in minutes, counted from the first usable point.
namespace ocrelis::kinetics {

inline constexpr const char* kNoModelText = "modèle non calculable";
inline constexpr std::size_t kMinModelPoints = 3;

// Readings under max(kNoiseFloorMin, kNoiseFloorShare x the first reading) are lost in the
// instrument's noise: kept in the sheet and on the graph, left out of the three fits.
inline constexpr double kNoiseFloorMin = 0.02;
inline constexpr double kNoiseFloorShare = 0.05;
// Below this R² of the chosen order, no order describes the run well.
inline constexpr double kGoodFitR2 = 0.99;
// The order is decided when the readings favour it over each other order by a likelihood
// ratio of at least e³ ≈ 20 (2·Δln L ≥ 6, "strong" on the usual scale of evidence).
inline constexpr double kDecidedLikelihood = 6.0;

inline constexpr const char* kPoorFitRemark =
    "aucun ordre ne convient bien (meilleur R² < 0.99) : vérifier la mesure";
inline constexpr const char* kUndecidedRemark =
    "ordre non décidé : les ajustements ne se distinguent pas, prolonger la mesure";
inline constexpr const char* kExtrapolatedHalfLifeRemark =
    "t½ extrapolé : la mesure n'a pas atteint la moitié de la première lecture";

using core::fitLine;
using core::LineFit;

struct KineticsModel {
  int order = 1;                         // 0, 1 or 2
  std::array<double, 3> r2{};            // of A, ln A and 1/A against t
  double k = 0.0;                        // > 0, in rateUnit(order)
  std::optional<double> uK;              // standard uncertainty: the slope's standard error
  double a0 = 0.0;                       // the fitted absorbance at the first usable point
  double firstMinute = 0.0;              // time of the first usable point
  double lastMinute = 0.0;               // time of the last usable point
  std::optional<double> halfLifeFit;     // minutes; none when the fit gives no A0 > 0
  std::optional<double> halfLifePoints;  // minutes; none when A never falls to half
  double noiseFloor = 0.0;               // readings below it are left out of the fits
  std::size_t leftOut = 0;               // readings left out: below the floor or zeroed
  bool orderDecided = true;              // the readings tell the chosen order from the others

  bool fitsWell() const { return r2[static_cast<std::size_t>(order)] >= kGoodFitR2; }
  // The run has not fallen to half its first reading: t½ comes from the fit alone.
  bool halfLifeExtrapolated() const { return !halfLifePoints; }
  // The remarks that apply, in the order the box and the sheet write them.
  std::vector<std::string> remarks() const;

  // The fitted absorbance at a time of the run (minutes, same origin as the points).
  double absorbanceAt(double minute) const;
};

// The model of a run; none with fewer than three readings above the noise floor, or when the
// absorbance does not fall. A reading replaced by zero is no point of a fit nor of the
// half-way interpolation.
std::optional<KineticsModel> kineticsModel(const std::vector<double>& minutes,
                                           const std::vector<core::Absorbance>& absorbances);

// "Abs·min⁻¹", "min⁻¹", "Abs⁻¹·min⁻¹": the unit of k for each order (Abs: one unit of
// absorbance, never to be read as amperes).
std::string rateUnit(int order);

// "12 lectures sous le seuil de bruit (A < 0.052) écartées des ajustements"; empty when none.
std::string leftOutLine(const KineticsModel& model);

// The fitted curve from the first to the last usable point, as (minute, absorbance).
std::vector<std::pair<double, double>> modelCurve(const KineticsModel& model, int samples = 200);

// The lines of the result box: the order, the three R², k and u(k), the half-reaction times in
// minutes and seconds, the readings left out and the remarks; kNoModelText alone without a
// model.
std::vector<std::string> kineticsResultLines(const std::optional<KineticsModel>& model);

}  // namespace ocrelis::kinetics
