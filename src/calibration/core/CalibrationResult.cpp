#include "calibration/core/CalibrationResult.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "calibration/core/ProportionalModel.h"
#include "core/LineFit.h"
#include "core/NumberTexts.h"
#include "core/StudentT.h"

namespace ocrelis::calibration {

bool InterceptFit::throughOrigin() const { return std::abs(intercept) <= coverage * uIntercept; }

bool InterceptFit::matters() const {
  return !throughOrigin() &&
         std::abs(intercept) > std::max(kPracticalIntercept, kPracticalInterceptNoise * residualSd);
}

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
  fit.coverage = core::studentT95(n - 2);
  fit.residualSd = std::sqrt(line->residualSumSquares / static_cast<double>(n - 2));
  return fit;
}

std::optional<double> XResult::expanded() const {
  if (!uncertainty) return std::nullopt;
  return coverage * *uncertainty;
}

std::optional<double> CalibrationResult::expandedK() const {
  if (!uK) return std::nullopt;
  return coverage.factor * *uK;
}

namespace {

// The checks of the standards against the line, each kept only when it changes the result:
// C_X at X's absorbance, or, without X, the result at the top standard.
void check(CalibrationResult& r, const std::vector<double>& cs, const std::vector<double>& as) {
  r.curvature = curvatureFit(cs, as);
  r.outlier = outlierTest(cs, as);
  if (!r.uK || !r.uAbsorbance) return;
  std::size_t top = 0;
  for (std::size_t i = 1; i < cs.size(); ++i)
    if (cs[i] > cs[top]) top = i;
  const double a = r.x ? r.x->absorbance : as[top];
  const double c = a / r.k;
  if (r.outlier && r.outlier->significant() && r.outlier->slopeWithout != 0.0) {
    // Measured against the uncertainty of the other standards: the outlier's own residual
    // swells the series' u and would hide it behind itself.
    const double k = r.outlier->slopeWithout;
    double sumCC = 0.0;
    double ssr = 0.0;
    for (std::size_t i = 0; i < cs.size(); ++i) {
      if (i == r.outlier->index) continue;
      sumCC += cs[i] * cs[i];
      ssr += (as[i] - k * cs[i]) * (as[i] - k * cs[i]);
    }
    const double uA = std::sqrt(ssr / static_cast<double>(cs.size() - 2) +
                                kReadingResolution * kReadingResolution / 12.0);
    const double uK = uA / std::sqrt(sumCC);
    const double cWithout = a / k;
    const double uWithout = std::sqrt(uA * uA + cWithout * cWithout * uK * uK) / std::abs(k);
    r.outlierMatters = r.x ? std::abs(cWithout - c) > uWithout : std::abs(k - r.k) > uK;
  }
  if (r.curvature && r.curvature->significant() && !r.outlierMatters) {
    // u(C_X) as the readings' own scatter about the curve makes it: the line's u holds the
    // bend itself, and would hide any bend behind it.
    double sumCC = 0.0;
    for (double ci : cs) sumCC += ci * ci;
    const double uA = r.curvature->uAbsorbance;
    const double uCurve = uA * std::sqrt(1.0 + c * c / sumCC) / std::abs(r.k);
    const auto onCurve = r.curvature->concentrationAt(a);
    r.bends = !onCurve || std::abs(*onCurve - c) > std::max(uCurve, kPracticalBend * c);
  }
  if (!r.bends) return;
  // The standards on the bend: where it is at least half of what it is at the top.
  std::vector<std::size_t> order(cs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t i, std::size_t j) { return cs[i] < cs[j]; });
  for (std::size_t i : order) {
    if (cs[i] * cs[i] >= 0.5 * cs[top] * cs[top]) r.bentCuvettes.push_back(r.cuvettes[i]);
  }
}

std::string cuvetteList(const std::vector<int>& cuvettes) {
  std::string text;
  for (std::size_t i = 0; i < cuvettes.size(); ++i) {
    if (i > 0) text += i + 1 == cuvettes.size() ? " et " : ", ";
    text += std::to_string(cuvettes[i]);
  }
  return text;
}

}  // namespace

std::string curvatureRemark(const std::vector<int>& cuvettes) {
  const bool one = cuvettes.size() == 1;
  return std::string(one ? "la cuvette " : "les cuvettes ") + cuvetteList(cuvettes) +
         (one ? " s'écarte" : " s'écartent") +
         " de la droite (courbure) : " + (one ? "l'écarter" : "les écarter") + " ou diluer";
}

std::string outlierRemark(int cuvette) {
  return "la cuvette " + std::to_string(cuvette) +
         " s'écarte de la droite des autres : la mesurer à nouveau ou l'écarter";
}

std::optional<CalibrationResult> calibrationResult(const std::vector<double>& concentrations,
                                                   const std::vector<core::Absorbance>& absorbances,
                                                   std::optional<double> absorbanceX,
                                                   const std::vector<int>& cuvettes) {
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
  std::vector<double> sorted(concentrations.begin(),
                             concentrations.begin() + static_cast<std::ptrdiff_t>(r.n));
  std::sort(sorted.begin(), sorted.end());
  r.distinctConcentrations =
      static_cast<std::size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
  for (std::size_t i = 0; i < r.n; ++i)
    r.cuvettes.push_back(i < cuvettes.size() ? cuvettes[i] : static_cast<int>(i + 1));
  // Standards all at one concentration give no line: R² and ± would mean nothing.
  if (r.n >= 2 && r.distinctConcentrations >= 2) {
    r.coverage = {core::studentT95(r.n - 1), r.n - 1};
    r.residualSd = std::sqrt(sumResidual2 / static_cast<double>(r.n - 1));
    r.uAbsorbance =
        std::sqrt(*r.residualSd * *r.residualSd + kReadingResolution * kReadingResolution / 12.0);
    r.uK = *r.uAbsorbance / std::sqrt(sumCC);
    // sumAA > 0, since k is not 0.
    r.r2 = 1.0 - sumResidual2 / sumAA;
  }
  r.intercept = interceptFit(concentrations, absorbances);
  if (absorbanceX) {
    if (const auto cx = concentrationX(*absorbanceX, k)) {
      XResult x;
      x.coverage = r.coverage.factor;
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
  std::vector<double> cs(concentrations.begin(),
                         concentrations.begin() + static_cast<std::ptrdiff_t>(r.n));
  std::vector<double> as(r.n);
  for (std::size_t i = 0; i < r.n; ++i) as[i] = absorbances[i].value();
  check(r, cs, as);
  return r;
}

void checkXReadings(CalibrationResult& result, const std::vector<core::Absorbance>& readings) {
  std::vector<double> as;
  for (const core::Absorbance& a : readings)
    if (!a.isZeroed() && std::isfinite(a.value()) && a.value() > core::kNoValue)
      as.push_back(a.value());
  result.xReadingsDisagree = false;
  if (!result.x || as.size() < 2 || !result.uAbsorbance || result.n < 2) return;
  double mean = 0.0;
  for (double a : as) mean += a;
  mean /= static_cast<double>(as.size());
  double spread = 0.0;
  for (double a : as) spread = std::max(spread, std::abs(a - mean));
  const auto m = static_cast<double>(as.size());
  const double sd = *result.uAbsorbance * std::sqrt((m - 1.0) / m);
  const double critical =
      core::studentQuantile(1.0 - 0.05 / (2.0 * m), static_cast<double>(result.n - 1));
  result.xReadingsSpread = spread;
  result.xReadingsDisagree = spread > critical * sd;
  result.xReadingCount = as.size();
}

std::string xReadingsRemark(std::size_t readings, double spread) {
  return "les " + std::to_string(readings) + " lectures de X ne concordent pas (jusqu'à " +
         core::fixedDecimals(spread, 3) + " de leur moyenne) : relire X dans une cuve propre";
}

std::vector<int> pairCuvettes(
    const std::array<std::optional<double>, core::kCuvetteCount>& concentrations,
    const std::array<std::optional<core::Absorbance>, core::kCuvetteCount>& absorbances,
    std::size_t pairs) {
  std::vector<int> cuvettes;
  for (int i = 0; i < core::kCuvetteCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (concentrations[at] && absorbances[at]) cuvettes.push_back(i + 1);
  }
  if (cuvettes.size() != pairs) cuvettes.clear();
  return cuvettes;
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
  if (n == 2 && distinctConcentrations == 2) out.emplace_back(kOneDegreeRemark);
  if (x && !x->inRange) out.emplace_back(kExtrapolatedRemark);
  if (xReadingsDisagree) out.push_back(xReadingsRemark(xReadingCount, xReadingsSpread));
  if (outlierMatters) out.push_back(outlierRemark(cuvettes[outlier->index]));
  if (bends) out.push_back(curvatureRemark(bentCuvettes));
  // A bend or an outlier moves the intercept too: "vérifier le zéro" would name the wrong cause.
  if (intercept && intercept->matters() && !bends && !outlierMatters)
    out.emplace_back(kInterceptRemark);
  return out;
}

std::vector<std::string> resultLines(const CalibrationResult& result,
                                     const std::string& concentrationUnit) {
  std::vector<std::string> lines = core::resultWithUncertaintyLines(
      "k", result.k, result.uK, slopeUnit(concentrationUnit), result.coverage);
  if (result.r2) lines.push_back(r2Text(*result.r2));
  if (result.x) {
    for (std::string& line :
         core::resultWithUncertaintyLines("C_X", result.x->concentration, result.x->uncertainty,
                                          concentrationUnit, result.coverage))
      lines.push_back(std::move(line));
  }
  for (std::string& remark : result.remarks()) lines.push_back(std::move(remark));
  return lines;
}

}  // namespace ocrelis::calibration
