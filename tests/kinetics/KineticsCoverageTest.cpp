#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "core/Absorbance.h"
#include "kinetics/KineticsRuns.h"
#include "kinetics/core/KineticsModel.h"

// The kinetics results judged over many seeded runs as a class meets them: a final absorbance
// above zero, a rising absorbance, a fading into the noise, and runs too short to decide.
namespace ocrelis::kinetics {
namespace {

using core::Absorbance;

using testing_runs::Samples;
using testing_runs::says;
const auto& noisyRun = testing_runs::noisy;

constexpr int kRuns = 500;
constexpr double kNoise = 0.0025;

// First order at k = 0.12 min⁻¹ ending at A∞, a rising first order, and the fading runs
// into the noise floor: k unbiased within 1 %, k ± U covering the true k in 93 % of the
// runs at least, t½ within 2 % of the time to (A₀ + A∞)/2, and the A∞ remark where A∞ is
// really there.
TEST(KineticsCoverageTest, FirstOrderRunsKeepTheirKAndCoverage) {
  struct Case {
    const char* name;
    std::function<double(double)> law;
    double k;
    double minFinalRemark;  // share of the runs with the A∞ remark
    double maxFinalRemark;
    double maxPoorFit;
  };
  const auto fading = [](double aInf, double k) {
    return [=](double t) { return aInf + (1.0 - aInf) * std::exp(-k * t); };
  };
  const Case cases[] = {
      {"A∞ = 0", fading(0.0, 0.12), 0.12, 0.0, 0.05, 0.02},
      {"A∞ = 0.02", fading(0.02, 0.12), 0.12, 0.0, 1.0, 0.02},
      {"A∞ = 0.05", fading(0.05, 0.12), 0.12, 0.9, 1.0, 0.02},
      {"A∞ = 0.10", fading(0.10, 0.12), 0.12, 0.9, 1.0, 0.02},
      {"rising, as iodine forms: 0.05 to 0.8",
       [](double t) { return 0.8 - 0.75 * std::exp(-0.15 * t); }, 0.15, 0.0, 0.0, 0.02},
      {"A₀ = 0.25 into the floor", [](double t) { return 0.25 * std::exp(-0.21 * t); }, 0.21, 0.0,
       0.05, 0.02},
      {"A₀ = 1 into the floor", [](double t) { return std::exp(-0.21 * t); }, 0.21, 0.0, 0.05,
       0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int firstOrder = 0;
    int covered = 0;
    int halfWithin = 0;
    int finalRemark = 0;
    int poorFit = 0;
    double sumK = 0.0;
    const double half = std::log(2.0) / c.k;
    for (int seed = 1; seed <= kRuns; ++seed) {
      const Samples run = noisyRun(c.law, 30.0, kNoise, static_cast<std::uint32_t>(seed));
      const auto model = kineticsModel(run.minutes, run.absorbances);
      ASSERT_TRUE(model) << seed;
      if (model->order != 1) continue;
      ++firstOrder;
      sumK += model->k;
      const auto u = model->expandedK();
      covered += u && std::abs(model->k - c.k) <= *u;
      halfWithin += model->halfLifeFit && std::abs(*model->halfLifeFit - half) <= 0.02 * half;
      finalRemark += says(*model, kFinalAbsorbanceRemark);
      poorFit += says(*model, kPoorFitRemark);
    }
    EXPECT_GE(firstOrder, 0.95 * kRuns);
    EXPECT_NEAR(sumK / firstOrder, c.k, 0.01 * c.k);
    EXPECT_GE(covered, 0.93 * firstOrder);
    EXPECT_GE(halfWithin, 0.95 * firstOrder);
    EXPECT_GE(finalRemark, c.minFinalRemark * firstOrder);
    EXPECT_LE(finalRemark, c.maxFinalRemark * firstOrder);
    EXPECT_LE(poorFit, c.maxPoorFit * firstOrder);
  }
}

// Three readings fit every order within their noise, and an exact fit of rounded readings
// must not make the evidence infinite: never decided, whatever the law.
TEST(KineticsCoverageTest, ThreeReadingsNeverDecideAnOrder) {
  struct Case {
    const char* name;
    std::function<double(double)> law;
  };
  const Case cases[] = {
      {"order 0", [](double t) { return 1.0 - 0.02 * t; }},
      {"order 1", [](double t) { return std::exp(-0.12 * t); }},
      {"order 2", [](double t) { return 1.0 / (1.0 + 0.2 * t); }},
      {"three close readings", [](double t) { return 1.0 - 0.002 * t; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int seed = 1; seed <= kRuns; ++seed) {
      Samples run = noisyRun(c.law, 20.0 / 60.0, kNoise, static_cast<std::uint32_t>(seed));
      ASSERT_EQ(run.minutes.size(), 3u);
      const auto model = kineticsModel(run.minutes, run.absorbances);
      if (!model) continue;
      EXPECT_FALSE(model->orderDecided) << seed;
      EXPECT_TRUE(says(*model, kTooShortRemark)) << seed;
    }
    // The exact readings of the example, once rounded: no infinite evidence either.
    const std::vector<double> minutes{0.0, 1.0, 2.0};
    const std::vector<Absorbance> exact{Absorbance::measured(0.999), Absorbance::measured(0.979),
                                        Absorbance::measured(0.959)};
    const auto model = kineticsModel(minutes, exact);
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->orderDecided);
  }
}

// A run that does not react: k within its own uncertainty gives no half-reaction time.
TEST(KineticsCoverageTest, ARunWithoutReactionPrintsNoHalfLife) {
  int withoutChange = 0;
  for (int seed = 1; seed <= 100; ++seed) {
    const Samples run =
        noisyRun([](double) { return 0.6; }, 20.0, kNoise, static_cast<std::uint32_t>(seed));
    const auto model = kineticsModel(run.minutes, run.absorbances);
    if (!model) continue;
    if (model->changes()) continue;
    ++withoutChange;
    const auto lines = kineticsResultLines(model);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), kNoChangeText) != lines.end());
    for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("t½ (")) << line;
    // Nor a remark on an order that nothing decides (the run is long enough).
    EXPECT_TRUE(model->remarks().empty());
  }
  EXPECT_GE(withoutChange, 90);
}

}  // namespace
}  // namespace ocrelis::kinetics
