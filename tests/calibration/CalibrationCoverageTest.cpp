#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "calibration/core/CalibrationResult.h"

// The calibration judged over many seeded series as a class makes them: a linear response
// read with a reading noise and the blank's own noise (an offset common to every reading of
// the series, X included), rounded to 0.001.
namespace ocrelis::calibration {
namespace {

using core::Absorbance;

constexpr double kSlope = 9.9e4;  // L/mol
constexpr double kNoise = 0.0025;
constexpr double kTrueX = 5.32e-6;

struct Series {
  std::vector<double> c;
  std::vector<Absorbance> a;
  double ax = 0.0;
};

// The first n standards of 2, 4, 6 ... µmol/L through `response` (the true absorbance to the
// one read), each reading with its noise plus the blank's offset.
Series series(std::size_t n, const std::function<double(double)>& response, double blankNoise,
              std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::normal_distribution<double> reading(0.0, kNoise);
  std::normal_distribution<double> blank(0.0, blankNoise);
  const double offset = blank(generator);
  const auto read = [&](double c) {
    return std::round((response(kSlope * c) + offset + reading(generator)) * 1000.0) / 1000.0;
  };
  Series s;
  for (std::size_t i = 0; i < n; ++i) {
    const double c = 2e-6 * static_cast<double>(i + 1);
    s.c.push_back(c);
    s.a.push_back(Absorbance::measured(read(c)));
  }
  s.ax = read(kTrueX);
  return s;
}

bool saysBend(const CalibrationResult& r) { return r.bends; }
bool saysIntercept(const CalibrationResult& r) {
  const auto remarks = r.remarks();
  return std::find(remarks.begin(), remarks.end(), kInterceptRemark) != remarks.end();
}

const auto kLinear = [](double a) { return a; };

// C_X ± U covers the true X in 93 % of the series at least, from two standards on: U is
// Student's t(95 %, n − 1) times u.
TEST(CalibrationCoverageTest, CXPlusMinusUCoversTheTrueXWithFewStandards) {
  constexpr int kRuns = 2000;
  for (std::size_t n : {2u, 3u, 4u, 5u, 7u}) {
    SCOPED_TRACE(testing::Message() << n << " standards");
    int covered = 0;
    int intercept = 0;
    int bend = 0;
    for (int seed = 1; seed <= kRuns; ++seed) {
      const Series s = series(n, kLinear, kNoise, static_cast<std::uint32_t>(seed));
      const auto r = calibrationResult(s.c, s.a, s.ax);
      ASSERT_TRUE(r && r->x);
      const auto u = r->x->expanded();
      ASSERT_TRUE(u);
      covered += std::abs(r->x->concentration - kTrueX) <= *u;
      intercept += saysIntercept(*r);
      bend += saysBend(*r);
    }
    EXPECT_GE(covered, 0.93 * kRuns);
    // A straight series whose blank is as noisy as a reading: no intercept, no bend.
    EXPECT_LE(intercept, 0.05 * kRuns);
    EXPECT_LE(bend, 0.05 * kRuns);
  }
}

// The value of stray light s that makes the top standard read 10 % low.
double strayLightFor(double top) {
  double low = 0.0;
  double high = 1.0;
  for (int i = 0; i < 100; ++i) {
    const double s = 0.5 * (low + high);
    if (-std::log10((std::pow(10.0, -top) + s) / (1.0 + s)) > 0.9 * top)
      low = s;
    else
      high = s;
  }
  return 0.5 * (low + high);
}

// A line that bends by 10 % at the top standard, by stray light or by saturation, is named in
// 80 % of the series at least, and the intercept's "vérifier le zéro" is not said for it.
TEST(CalibrationCoverageTest, ABendOfTenPercentAtTheTopIsNamed) {
  constexpr int kRuns = 500;
  for (std::size_t n : {5u, 7u}) {
    const double top = kSlope * 2e-6 * static_cast<double>(n);
    const double s = strayLightFor(top);
    const std::function<double(double)> shapes[] = {
        [=](double a) { return -std::log10((std::pow(10.0, -a) + s) / (1.0 + s)); },
        [=](double a) { return a * (1.0 - 0.1 * a / top); },
    };
    for (int shape = 0; shape < 2; ++shape) {
      SCOPED_TRACE(testing::Message() << n << " standards, " << (shape ? "saturation" : "stray"));
      int bend = 0;
      for (int seed = 1; seed <= kRuns; ++seed) {
        const Series bent = series(n, shapes[shape], kNoise, static_cast<std::uint32_t>(seed));
        const auto r = calibrationResult(bent.c, bent.a, bent.ax);
        ASSERT_TRUE(r);
        bend += saysBend(*r);
        if (saysBend(*r)) {
          EXPECT_FALSE(saysIntercept(*r));
          // The top standard is always among those named.
          EXPECT_EQ(r->bentCuvettes.back(), static_cast<int>(n));
        }
      }
      EXPECT_GE(bend, 0.8 * kRuns);
    }
  }
}

// One standard read 0.08 too high among five: named by its cuvette, with no other cause.
TEST(CalibrationCoverageTest, AnOutlierStandardIsNamedByItsCuvette) {
  constexpr int kRuns = 500;
  int named = 0;
  for (int seed = 1; seed <= kRuns; ++seed) {
    Series s = series(5, kLinear, kNoise, static_cast<std::uint32_t>(seed));
    s.a[3] = Absorbance::measured(s.a[3].value() + 0.08);
    const auto r = calibrationResult(s.c, s.a, s.ax);
    ASSERT_TRUE(r);
    const auto remarks = r->remarks();
    if (std::find(remarks.begin(), remarks.end(), outlierRemark(4)) != remarks.end()) ++named;
    EXPECT_FALSE(saysBend(*r));
    EXPECT_FALSE(saysIntercept(*r));
  }
  EXPECT_GE(named, 0.95 * kRuns);
  // The issue's own series: numbered by the cuvettes they stand in.
  Series s = series(5, kLinear, 0.0, 1);
  s.a[3] = Absorbance::measured(s.a[3].value() + 0.08);
  const auto r = calibrationResult(s.c, s.a, s.ax, {1, 2, 3, 5, 6});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->remarks(), std::vector<std::string>{outlierRemark(5)});
}

}  // namespace
}  // namespace ocrelis::calibration
