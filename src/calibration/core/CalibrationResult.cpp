#include "calibration/core/CalibrationResult.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "calibration/core/ProportionalModel.h"
#include "core/LineFit.h"
#include "core/NumberTexts.h"

namespace ocrelis::calibration {

namespace {

// Student's t, two-sided 95 %, for 1 to 10 degrees of freedom; 1.96 beyond.
double studentT95(std::size_t dof) {
  static constexpr double kT[] = {12.706, 4.303, 3.182, 2.776, 2.571,
                                  2.447,  2.365, 2.306, 2.262, 2.228};
  if (dof == 0) return kT[0];
  return dof <= std::size(kT) ? kT[dof - 1] : 1.96;
}

}  // namespace

bool InterceptFit::throughOrigin() const { return std::abs(intercept) <= coverage * uIntercept; }

std::optional<InterceptFit> interceptFit(const std::vector<double>& concentrations,
                                         const std::vector<core::Absorbance>& absorbances) {
  const std::size_t n = std::min(concentrations.size(), absorbances.size());
  if (n < 3) return std::nullopt;
  const std::vector<double> cs(concentrations.begin(),
                               concentrations.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<double> as(n);
  for (std::size_t i = 0; i < n; ++i) as[i] = absorbances[i].value();
  // One concentration only: no line to fit.
  const std::optional<core::LineFit> line = core::fitLine(cs, as);
  if (!line) return std::nullopt;
  InterceptFit fit;
  fit.intercept = line->intercept;
  // The reading resolution stays in u(A), as for k: standards exactly on a line would
  // otherwise make any rounding of b significant.
  const double uA = std::sqrt(line->residualSumSquares / static_cast<double>(n - 2) +
                              kReadingResolution * kReadingResolution / 12.0);
  // u(b)² = u(A)²·Σc² / (n·Sxx), with Σc² = Sxx + n·c̄².
  const double sumCC = line->sxx + static_cast<double>(n) * line->meanX * line->meanX;
  fit.uIntercept = uA * std::sqrt(sumCC / (static_cast<double>(n) * line->sxx));
  fit.coverage = studentT95(n - 2);
  return fit;
}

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
  std::vector<double> sorted(concentrations.begin(),
                             concentrations.begin() + static_cast<std::ptrdiff_t>(r.n));
  std::sort(sorted.begin(), sorted.end());
  r.distinctConcentrations =
      static_cast<std::size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
  r.intercept = interceptFit(concentrations, absorbances);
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

std::string r2Text(double r2) { return "R² = " + core::fixedDecimals(r2, 5); }

std::vector<std::string> CalibrationResult::remarks() const {
  std::vector<std::string> out;
  if (n == 1) out.emplace_back(kOneStandardRemark);
  if (n >= 2 && distinctConcentrations < 2) out.emplace_back(kSameConcentrationRemark);
  if (x && !x->inRange) out.emplace_back(kExtrapolatedRemark);
  if (intercept && !intercept->throughOrigin()) out.emplace_back(kInterceptRemark);
  return out;
}

std::vector<std::string> resultLines(const CalibrationResult& result,
                                     const std::string& concentrationUnit) {
  std::vector<std::string> lines =
      core::resultWithUncertaintyLines("k", result.k, result.uK, slopeUnit(concentrationUnit));
  if (result.r2) lines.push_back(r2Text(*result.r2));
  if (result.x) {
    for (std::string& line : core::resultWithUncertaintyLines(
             "C_X", result.x->concentration, result.x->uncertainty, concentrationUnit))
      lines.push_back(std::move(line));
  }
  for (std::string& remark : result.remarks()) lines.push_back(std::move(remark));
  return lines;
}

}  // namespace ocrelis::calibration
