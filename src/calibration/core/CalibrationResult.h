#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calibration/core/CalibrationChecks.h"
#include "core/Absorbance.h"
#include "core/Lesson.h"
#include "core/NumberTexts.h"

// The calibration written as a result a pupil hands in: k and the concentration of X with
// their uncertainties, how straight the standards lie, and whether X was interpolated.
// Built on the same slope as the equation text, so both always agree.
namespace ocrelis::calibration {

// The readings step by 0.001: a uniform rounding error of standard deviation r / sqrt(12).
inline constexpr double kReadingResolution = 0.001;

inline constexpr const char* kOneStandardRemark = "incertitude non calculable (un seul étalon)";
inline constexpr const char* kSameConcentrationRemark =
    "les étalons doivent avoir des concentrations différentes";
inline constexpr const char* kExtrapolatedRemark =
    "hors de la gamme des étalons : résultat extrapolé";
inline constexpr const char* kInterceptRemark =
    "les points ne sont pas alignés avec l'origine : vérifier le zéro et les solutions";
inline constexpr const char* kOneDegreeRemark =
    "deux étalons : le résultat repose sur un seul degré de liberté, U est large ; mesurer "
    "d'autres étalons";
// An intercept is a fault only above this, whatever its significance: the blank's own noise
// moves every reading together, so an intercept of a few times the readings' repeatability
// (0.004 on readings of 0.1 to 0.7) is the zero's chance, not a wrong zero.
inline constexpr double kPracticalIntercept = 0.01;
inline constexpr double kPracticalInterceptNoise = 3.0;

// A bend is a fault only when it moves C_X by more than this share too: below it, it is
// smaller than what the pipettes and flasks of a school practical make (about 1 %), and the
// instrument's own optics bend the line that much near A = 1.
inline constexpr double kPracticalBend = 0.01;

// "les cuvettes 4 et 5 s'écartent de la droite (courbure) : les écarter ou diluer".
std::string curvatureRemark(const std::vector<int>& cuvettes);
// "la cuvette 4 s'écarte de la droite des autres : la mesurer à nouveau ou l'écarter".
std::string outlierRemark(int cuvette);

// The line with intercept A = a·C + b over the pairs, which shows whether the standards go
// through the origin. Fitted from three pairs at two concentrations on.
struct InterceptFit {
  double intercept = 0.0;   // b
  double uIntercept = 0.0;  // u(b): its standard error, n − 2 degrees of freedom
  // The two-sided 95 % factor of Student's t with n − 2 degrees of freedom (1.96 for many
  // pairs, 3.18 for five): b is told from zero when |b| exceeds it times u(b).
  double coverage = 2.0;
  double residualSd = 0.0;  // the readings' scatter about that line: their repeatability
  bool throughOrigin() const;
  // Significant and above the blank's chance: max(kPracticalIntercept, 3 times the scatter).
  bool matters() const;
};

// The intercept fit of the pairs; none with fewer than three pairs or one concentration.
std::optional<InterceptFit> interceptFit(const std::vector<double>& concentrations,
                                         const std::vector<core::Absorbance>& absorbances);

struct XResult {
  double absorbance = 0.0;
  double concentration = 0.0;              // A_X / k
  std::optional<double> uncertainty;       // u(C_X), standard; none with one standard
  bool inRange = false;                    // min C_i <= C_X <= max C_i
  double coverage = 2.0;                   // Student's t(95 %, n − 1)
  std::optional<double> expanded() const;  // U(C_X) = t·u(C_X)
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
  std::size_t distinctConcentrations = 0;
  std::optional<InterceptFit> intercept;
  std::optional<CurvatureFit> curvature;
  std::optional<OutlierTest> outlier;
  // The cuvette of each pair, for the remarks that name one.
  std::vector<int> cuvettes;
  // Of the checks, what the remarks say: each only when it changes C_X (or k, without X) by
  // more than its standard uncertainty.
  bool bends = false;
  bool outlierMatters = false;
  std::vector<int> bentCuvettes;
  std::optional<XResult> x;
  // Several readings of X that disagree by more than the readings' noise allows.
  bool xReadingsDisagree = false;
  double xReadingsSpread = 0.0;  // their largest distance to their mean
  std::size_t xReadingCount = 0;
  core::Coverage coverage;                  // t(95 %, n − 1), n − 1 degrees of freedom
  std::optional<double> expandedK() const;  // U(k) = t·u(k)
  // The remarks that apply, in the order the box and the sheet write them.
  std::vector<std::string> remarks() const;
};

// The result of the complete pairs and, when given, of an X absorbance. None when the slope
// is undefined or 0, where no result can be written. `cuvettes` numbers the pairs for the
// remarks (1, 2, 3... when empty).
std::optional<CalibrationResult> calibrationResult(const std::vector<double>& concentrations,
                                                   const std::vector<core::Absorbance>& absorbances,
                                                   std::optional<double> absorbanceX,
                                                   const std::vector<int>& cuvettes = {});

// Marks the result when the readings of X (its history, the last the result's) disagree: one
// stands further from their mean than Bonferroni's t(1 − 0.05/(2m), n − 1) times its standard
// deviation, u(A)·√((m − 1)/m), u(A) the standards' scatter about the line.
void checkXReadings(CalibrationResult& result, const std::vector<core::Absorbance>& readings);

// "les 3 lectures de X ne concordent pas (jusqu'à 0.021 de leur moyenne) : ...".
std::string xReadingsRemark(std::size_t readings, double spread);

// The cuvette of each complete pair, as the table packs them (a cuvette with a concentration
// and an absorbance, in order); empty when the arrays do not give as many pairs as `pairs`.
std::vector<int> pairCuvettes(
    const std::array<std::optional<double>, core::kCuvetteCount>& concentrations,
    const std::array<std::optional<core::Absorbance>, core::kCuvetteCount>& absorbances,
    std::size_t pairs);

// The unit of k, the inverse of the concentration unit: "mol/L" gives "L/mol".
std::string slopeUnit(const std::string& concentrationUnit);

// The lines of the result box: k and u(k), R², C_X and u(C_X), then the remarks that apply.
std::vector<std::string> resultLines(const CalibrationResult& result,
                                     const std::string& concentrationUnit);

// "R² = 0.99998".
std::string r2Text(double r2);

}  // namespace ocrelis::calibration
