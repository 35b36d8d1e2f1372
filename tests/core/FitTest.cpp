/*
 * Checks Student t quantiles and the t distribution function against table values, and checks the
 * Levenberg–Marquardt fitter. The fitter must recover exact parameters from noiseless first-order
 * data started far away, and must return no fit for a model whose parameters cannot be told apart,
 * for too few points and for a non-finite model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/LevenbergMarquardt.h"
#include "core/StudentT.h"

namespace ocrelis::core {
namespace {

TEST(StudentTTest, QuantilesMatchTheTables) {
  struct Case {
    double p;
    double dof;
    double t;
  };
  const Case cases[] = {
      {0.975, 1, 12.7062},  {0.975, 2, 4.3027}, {0.975, 3, 3.1824},  {0.975, 4, 2.7764},
      {0.975, 5, 2.5706},   {0.975, 6, 2.4469}, {0.975, 10, 2.2281}, {0.975, 30, 2.0423},
      {0.975, 178, 1.9733}, {0.95, 2, 2.9200},  {0.995, 3, 5.8409},  {0.99, 3, 4.5407},
      {0.5, 7, 0.0},
  };
  // Each quantile is checked at p and at 1 − p, where it must be the negative, so both tails are
  // covered.
  for (const Case& c : cases) {
    EXPECT_NEAR(studentQuantile(c.p, c.dof), c.t, 1e-4) << c.p << " " << c.dof;
    EXPECT_NEAR(studentQuantile(1.0 - c.p, c.dof), -c.t, 1e-4) << c.p << " " << c.dof;
  }
  EXPECT_NEAR(studentT95(4), 2.7764, 1e-4);
  // `studentT95` matches the 0.975 quantile: 2.7764 at 4 degrees of freedom, as in the table
  // above.
  EXPECT_NEAR(studentT95(1000), 1.9623, 1e-4);
  // The distribution function at the 4-degree quantile returns 0.975, checked to 1e-7.
  EXPECT_NEAR(studentCdf(2.7764451, 4), 0.975, 1e-7);
}

// A first-order law with its end, f = c + (a − c)·e^(−k·t), in three parameters.
double firstOrder(double t, const FitParameters& p, FitParameters& g) {
  const double e = std::exp(-p[1] * t);
  // The gradient is ∂f/∂a = e, ∂f/∂k = −(a − c)·t·e and ∂f/∂c = 1 − e, with e = e^(−k·t).
  g = {e, -(p[0] - p[2]) * t * e, 1.0 - e};
  return p[2] + (p[0] - p[2]) * e;
}

TEST(LevenbergMarquardtTest, FitsRecoverTheirParametersFromFarStarts) {
  struct Case {
    const char* name;
    FitParameters truth;
    FitParameters start;
    std::size_t count;
  };
  const Case cases[] = {
      {"falling to an end", {1.0, 0.12, 0.05}, {0.5, 0.5, 0.0}, 3},
      {"rising to an end", {0.05, 0.15, 0.8}, {0.1, 0.05, 1.2}, 3},
      {"falling to zero, two parameters", {1.2, 0.3, 0.0}, {1.0, 0.05, 0.0}, 2},
  };
  for (const Case& c : cases) {
    std::vector<double> ts;
    std::vector<double> ys;
    FitParameters g{};
    // There are 61 points, at t = 0, 0.5 … 30.
    for (int i = 0; i <= 60; ++i) {
      ts.push_back(0.5 * i);
      ys.push_back(firstOrder(0.5 * i, c.truth, g));
    }
    // `count` is the number of parameters fitted. With 2, c keeps its start value, which matches
    // the truth of 0.
    const auto fit = levenbergMarquardt(ts, ys, c.count, c.start, firstOrder);
    ASSERT_TRUE(fit) << c.name;
    for (std::size_t a = 0; a < c.count; ++a)
      EXPECT_NEAR(fit->parameters[a], c.truth[a], 1e-7) << c.name << " " << a;
    // The data are exact, so the residual must be essentially zero.
    EXPECT_LT(fit->residualSumSquares, 1e-16) << c.name;
    // (JᵀJ)⁻¹ is symmetric and positive on its diagonal.
    for (std::size_t a = 0; a < c.count; ++a) {
      EXPECT_GT(fit->inverseNormal[a][a], 0.0) << c.name;
      for (std::size_t b = 0; b < c.count; ++b)
        EXPECT_NEAR(fit->inverseNormal[a][b], fit->inverseNormal[b][a],
                    1e-9 * std::abs(fit->inverseNormal[a][a]))
            << c.name;
    }
  }
}

TEST(LevenbergMarquardtTest, AModelThatCannotTellItsParametersApartHasNoFit) {
  // f = (a + b)·t: a and b are one parameter twice.
  const auto twice = [](double t, const FitParameters& p, FitParameters& g) {
    // Both gradient entries are t, so the two columns are equal and the normal matrix is singular.
    g = {t, t, 0.0};
    return (p[0] + p[1]) * t;
  };
  const std::vector<double> ts{1.0, 2.0, 3.0};
  const std::vector<double> ys{2.0, 4.0, 6.0};
  EXPECT_FALSE(levenbergMarquardt(ts, ys, 2, {0.0, 0.0, 0.0}, twice));
  // Fewer points than parameters, or a start where the model is not finite.
  EXPECT_FALSE(levenbergMarquardt({1.0}, {1.0}, 2, {1.0, 1.0, 0.0}, firstOrder));
  const auto nan = [](double, const FitParameters&, FitParameters& g) {
    g = {1.0, 0.0, 0.0};
    return std::nan("");
  };
  // A model that returns NaN from the start.
  EXPECT_FALSE(levenbergMarquardt(ts, ys, 1, {0.0, 0.0, 0.0}, nan));
}

}  // namespace
}  // namespace ocrelis::core
