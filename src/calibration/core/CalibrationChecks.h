#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// The checks that tell a pupil what is wrong with a series of standards, each naming its
// cause: a line that bends, one standard off the line of the others.
namespace ocrelis::calibration {

// A = a·C + c·C² through the origin, from four standards at four concentrations: c tells a
// bend (stray light, saturation) from the straight line. Its significance is confirmed on
// A = a·C + c·C² + b, where a blank's shift of every reading cannot pass for a bend.
struct CurvatureFit {
  double a = 0.0;
  double c = 0.0;
  double uC = 0.0;  // u(c), n − 2 degrees of freedom
  double uAbsorbance = 0.0;
  double cFree = 0.0;         // c with an intercept
  double uCFree = 0.0;        // its u, n − 3 degrees of freedom
  double coverage = 0.0;      // t(95 %, n − 2), two-sided
  double coverageFree = 0.0;  // t(95 %, n − 3), one-sided
  // c beyond coverage·u(c), and cFree beyond coverageFree·u(cFree) on the same side.
  bool significant() const;
  // The concentration whose curve gives the absorbance; none when the curve never gets there.
  std::optional<double> concentrationAt(double absorbance) const;
};
std::optional<CurvatureFit> curvatureFit(const std::vector<double>& concentrations,
                                         const std::vector<double>& absorbances);

// The standard farthest off the line through the origin of the others: its studentized deleted
// residual, and the critical value with Bonferroni's correction, t(1 − 0.05/(2n), n − 2).
struct OutlierTest {
  std::size_t index = 0;
  double t = 0.0;
  double critical = 0.0;
  // The same standard against the curve A = a·C + c·C² of the others (from five standards):
  // a standard that only follows a bend is no outlier.
  std::optional<double> tCurve;
  std::optional<double> criticalCurve;
  double slopeWithout = 0.0;  // k from the other standards
  bool significant() const;
};
std::optional<OutlierTest> outlierTest(const std::vector<double>& concentrations,
                                       const std::vector<double>& absorbances);

}  // namespace ocrelis::calibration
