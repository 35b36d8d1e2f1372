#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Absorbance.h"
#include "core/NumberTexts.h"
#include "kinetics/core/KineticsFits.h"

// The rate law of a kinetic run. Each order is fitted to the absorbances themselves (where the
// noise lies), falling or rising, with a final absorbance A∞ when the readings call for it;
// the best by Akaike's corrected criterion gives the order, k with its uncertainty and the
// half-reaction time. The curriculum's straight lines (A, ln A and 1/A against time, on A − A∞
// when A∞ is kept) are shown beside with their R². Times in minutes, counted from the first
// usable reading.
namespace ocrelis::kinetics {

inline constexpr const char* kNoModelText = "modèle non calculable";
inline constexpr std::size_t kMinModelPoints = 3;
// Below this many usable readings an order is never called decided: three or four readings
// fit every law within their noise.
inline constexpr std::size_t kMinDecidingPoints = 6;

// Readings under kNoiseFloorFactor times the run's own noise are lost in it (and a negative
// reading was replaced by zero, so the ones left are biased up): a falling run's fits stop at
// the first of them; kept in the sheet and on the graph.
inline constexpr double kNoiseFloorFactor = 4.0;
// The straight lines take the readings whose distance to A∞ is at least this many times the
// noise: ln and 1/A of a reading near A∞ would be mostly noise.
inline constexpr double kLineFloorFactor = 20.0;
// Below this R² of the best straight line, no order describes the run well.
inline constexpr double kGoodFitR2 = 0.99;
// The order is decided when its corrected Akaike criterion is lower than each other order's
// by at least 6 (a likelihood ratio of about e³ ≈ 20, "strong" on the usual scale).
inline constexpr double kDecidedLikelihood = 6.0;
// A∞ is kept when the criterion prefers it and it stands out of its noise and of the zero's.
inline constexpr double kMinFinalAbsorbance = 0.01;

inline constexpr const char* kPoorFitRemark =
    "aucun ordre ne convient bien (meilleur R² < 0.99) : vérifier la mesure";
inline constexpr const char* kUndecidedRemark =
    "ordre non décidé : les ajustements ne se distinguent pas, prolonger la mesure";
inline constexpr const char* kTooShortRemark =
    "mesure trop courte pour décider de l'ordre (moins de 6 lectures utilisables)";
inline constexpr const char* kExtrapolatedHalfLifeRemark =
    "t½ extrapolé : la mesure n'a pas atteint la moitié de l'évolution, (A₀ + A∞)/2";
inline constexpr const char* kFinalAbsorbanceRemark =
    "A∞ > 0, l'absorbance ne tend pas vers 0 : blanc à refaire, produit qui absorbe, ou "
    "réaction qui s'arrête avant la fin";
inline constexpr const char* kBelowModelRemark =
    "la fin de la mesure descend plus bas que le modèle : vérifier le zéro";
inline constexpr const char* kNoChangeText = "t½ : pas d'évolution mesurable";

struct KineticsModel {
  int order = 1;                    // 0, 1 or 2
  bool rising = false;              // the absorbance grows towards A∞ (a product absorbs)
  std::array<double, 3> r2{};       // of A, ln A and 1/A against t (on A − A∞ when it is kept)
  double k = 0.0;                   // > 0, in rateUnit(order)
  std::optional<double> uK;         // standard uncertainty, from the fit's covariance
  core::Coverage coverage;          // U = t(95 %, n − p)·u
  double a0 = 0.0;                  // the fitted absorbance at the first usable point
  std::optional<double> aInfinity;  // A∞, when the fit keeps it
  std::optional<double> uAInfinity;
  double firstMinute = 0.0;              // time of the first usable point
  double lastMinute = 0.0;               // time of the last usable point
  std::optional<double> halfLifeFit;     // minutes; none when the law never gets half-way
  std::optional<double> halfLifePoints;  // minutes; none when the readings never do
  double noise = 0.0;                    // the readings' noise, the floor's measure
  double noiseFloor = 0.0;               // readings below it are left out of the fits
  std::size_t leftOut = 0;               // readings left out: below the floor or zeroed
  std::size_t usable = 0;                // readings the fits use
  bool orderDecided = true;              // the readings tell the chosen order from the others
  OrderFit fit;                          // the chosen law as fitted

  std::optional<double> expandedK() const;
  // k stands out of its uncertainty: a t½ has a meaning.
  bool changes() const;
  bool fitsWell() const;
  bool tooShortToDecide() const { return usable < kMinDecidingPoints; }
  // The run has not gone half-way to its end: t½ comes from the fit alone.
  bool halfLifeExtrapolated() const { return !halfLifePoints; }
  // The remarks that apply, in the order the box and the sheet write them.
  std::vector<std::string> remarks() const;

  // The fitted absorbance at a time of the run (minutes, same origin as the points).
  double absorbanceAt(double minute) const;
};

// The model of a run; none with fewer than three usable readings, or when the absorbance
// neither falls nor rises. A reading replaced by zero is no point of a fit nor of the
// half-way interpolation.
std::optional<KineticsModel> kineticsModel(const std::vector<double>& minutes,
                                           const std::vector<core::Absorbance>& absorbances);

// "Abs·min⁻¹", "min⁻¹", "Abs⁻¹·min⁻¹": the unit of k for each order (Abs: one unit of
// absorbance, never to be read as amperes).
std::string rateUnit(int order);

// "12 lectures sous le seuil de bruit (A < 0.012) écartées des ajustements"; empty when none.
std::string leftOutLine(const KineticsModel& model);

// "ordre 1, ln(A − A∞) = f(t)": what each straight line plots.
std::string lineName(const KineticsModel& model, int order);

// The fitted curve from the first to the last usable point, as (minute, absorbance).
std::vector<std::pair<double, double>> modelCurve(const KineticsModel& model, int samples = 200);

// The lines of the result box: the order, the three R², k and u(k), A∞, the half-reaction
// times in minutes and seconds, the readings left out and the remarks; kNoModelText alone
// without a model.
std::vector<std::string> kineticsResultLines(const std::optional<KineticsModel>& model);

}  // namespace ocrelis::kinetics
