/*
 * Property tests for Spline, a piecewise quadratic interpolant. A parameterised suite runs several
 * point sets, from eight wavelengths down to a single point with uneven steps, and checks that the
 * spline passes through every point. It also checks that value and slope are continuous at
 * interior breakpoints, that each piece is at most quadratic, and that batch evaluation matches
 * point-by-point evaluation. Separate tests check exact reproduction of a quadratic, where the
 * breakpoints fall and the rejection of unusable input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure/core/Spline.h"

namespace ocrelis::measure {
namespace {

struct PointSet {
  std::string name;
  std::vector<double> xs;
  std::vector<double> ys;
};

// The smaller sets check the spline still interpolates with one to four points.
std::vector<PointSet> pointSets() {
  return {
      {"eight_wavelengths",
       {415, 445, 480, 515, 555, 590, 630, 680},
       {0.523, 0.61, 0.35, 0.2, 0.9, 1.4, 0.08, 0.0}},
      {"six_wavelengths", {450, 500, 550, 570, 600, 650}, {0.1, 0.3, 0.25, 0.8, 0.0, 0.061}},
      {"uneven_steps", {0, 0.5, 4, 4.2, 9, 30, 31}, {1, -2, 3, 3, 0, 10, -5}},
      {"four_points", {1, 2, 3, 4}, {0, 1, 0, 1}},
      {"three_points", {1, 2, 5}, {2, -1, 4}},
      {"two_points", {1, 3}, {1, 5}},
      {"one_point", {2}, {7}},
  };
}

class SplineOverPointSets : public ::testing::TestWithParam<PointSet> {};

TEST_P(SplineOverPointSets, PassesThroughEveryPoint) {
  const PointSet& set = GetParam();
  const Spline spline(set.xs, set.ys);
  for (std::size_t i = 0; i < set.xs.size(); ++i)
    EXPECT_NEAR(spline(set.xs[i]), set.ys[i], 1e-12) << "point " << i;
  // Batch evaluation at the knots must match single calls to within 1e-12.
  const std::vector<double> values = spline.evaluate(set.xs);
  for (std::size_t i = 0; i < set.xs.size(); ++i) EXPECT_NEAR(values[i], set.ys[i], 1e-12);
}

TEST_P(SplineOverPointSets, ValueAndSlopeAreContinuousAtEveryBreakpoint) {
  const PointSet& set = GetParam();
  const Spline spline(set.xs, set.ys);
  const auto& breaks = spline.breakpoints();
  // Only interior breakpoints are checked. The first and last are the end knots, with no piece
  // beyond them.
  for (std::size_t j = 1; j + 1 < breaks.size(); ++j) {
    const double b = breaks[j];
    // The largest double below b, so the value comes from the left piece.
    const double before = std::nextafter(b, -INFINITY);
    EXPECT_NEAR(spline(before), spline(b), 1e-9) << "breakpoint " << b;
    // The one-sided three-point differences are exact for a quadratic: with both stencils
    // inside their piece they are the slopes of the two pieces at b.
    const double d = std::min(b - breaks[j - 1], breaks[j + 1] - b) / 4.0;
    const double left = (3 * spline(before) - 4 * spline(b - d) + spline(b - 2 * d)) / (2 * d);
    const double right = (-3 * spline(b) + 4 * spline(b + d) - spline(b + 2 * d)) / (2 * d);
    EXPECT_NEAR(left, right, 1e-8) << "breakpoint " << b;
  }
}

TEST_P(SplineOverPointSets, IsOfDegreeAtMostTwoWithinEachPiece) {
  const PointSet& set = GetParam();
  const Spline spline(set.xs, set.ys);
  const auto& breaks = spline.breakpoints();
  for (std::size_t j = 0; j + 1 < breaks.size(); ++j) {
    const double h = (breaks[j + 1] - breaks[j]) / 5.0;
    // Skips pieces of zero width, where no samples fit.
    if (h <= 0) continue;
    // Starting one step in places the four samples at b_j + h through b_j + 4h, all strictly
    // inside the piece.
    const double a = breaks[j] + h;
    // Third differences of equally spaced samples vanish for a quadratic.
    const double third = spline(a + 3 * h) - 3 * spline(a + 2 * h) + 3 * spline(a + h) - spline(a);
    EXPECT_NEAR(third, 0.0, 1e-9) << "piece " << j;
  }
}

TEST_P(SplineOverPointSets, EvaluatesManyAbscissasAsOneByOne) {
  const PointSet& set = GetParam();
  const Spline spline(set.xs, set.ys);
  std::vector<double> xs;
  const double span = set.xs.back() - set.xs.front();
  // 111 abscissas from 5% before the first point to 5% past the last, so extrapolation is checked
  // too.
  for (int k = -5; k <= 105; ++k) xs.push_back(set.xs.front() + span * k / 100.0);
  // Reversed order checks that evaluate gives the same values when its input is not ascending.
  std::vector<double> shuffled(xs.rbegin(), xs.rend());
  const auto ascending = spline.evaluate(xs);
  const auto descending = spline.evaluate(shuffled);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    EXPECT_DOUBLE_EQ(ascending[i], spline(xs[i]));
    EXPECT_DOUBLE_EQ(descending[i], spline(shuffled[i]));
  }
}

INSTANTIATE_TEST_SUITE_P(Spline, SplineOverPointSets, ::testing::ValuesIn(pointSets()),
                         [](const auto& param) { return param.param.name; });

TEST(Spline, ReproducesAQuadraticExactly) {
  const auto f = [](double x) { return 0.002 * x * x - 1.7 * x + 3.0; };
  const std::vector<double> xs{415, 445, 480, 515, 555, 590, 630, 680};
  std::vector<double> ys;
  for (double x : xs) ys.push_back(f(x));
  const Spline spline(xs, ys);
  // Data taken from a quadratic must come back as that quadratic between the knots.
  for (double x = 415; x < 680; x += 3.7) EXPECT_NEAR(spline(x), f(x), 1e-9) << x;
}

TEST(Spline, BreaksAtTheMidpointsLeavingOutTheFirstAndLast) {
  const Spline spline({415, 445, 480, 515, 555, 590, 630, 680}, {1, 2, 3, 4, 5, 6, 7, 8});
  // Breakpoints are the midpoints between knots, such as (445 + 480)/2 = 462.5, without the outer
  // ones at 430 and 655. The end knots 415 and 680 close the range, giving seven breakpoints for
  // eight points.
  const std::vector<double> expected{415, 462.5, 497.5, 535, 572.5, 610, 680};
  EXPECT_EQ(spline.breakpoints(), expected);
}

TEST(Spline, RejectsPointsItCannotInterpolate) {
  // Rejected inputs: empty, length mismatch, a repeated x, unsorted x, a NaN abscissa and an
  // infinite ordinate.
  const std::vector<std::pair<std::vector<double>, std::vector<double>>> bad{
      {{}, {}},
      {{1, 2, 3}, {1, 2}},
      {{1, 1, 2}, {0, 1, 2}},
      {{1, 3, 2}, {0, 1, 2}},
      {{1, NAN, 3}, {0, 1, 2}},
      {{1, 2, 3}, {0, INFINITY, 2}},
  };
  for (const auto& [xs, ys] : bad) EXPECT_THROW(Spline(xs, ys), std::invalid_argument);
}

}  // namespace
}  // namespace ocrelis::measure
