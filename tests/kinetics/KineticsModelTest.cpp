#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "core/Absorbance.h"
#include "kinetics/KineticsRuns.h"
#include "kinetics/core/KineticsModel.h"
#include "simulator/Firmware.h"
#include "simulator/SolutionCatalog.h"

namespace ocrelis::kinetics {
namespace {

using core::Absorbance;
using testing_runs::noisy;
using testing_runs::Samples;
using testing_runs::says;

// A run read every `step` minutes from `start`, as the instrument reports it: in thousandths.
Samples sampled(const std::function<double(double)>& law, double start, double step, int points) {
  Samples run;
  for (int i = 0; i < points; ++i) {
    const double t = start + step * i;
    run.minutes.push_back(t);
    run.absorbances.push_back(Absorbance::measured(std::round(law(t - start) * 1000.0) / 1000.0));
  }
  return run;
}

TEST(KineticsModelTest, EachRateLawIsRecognisedWithItsConstantAndHalfReactionTimes) {
  struct Case {
    const char* name;
    Samples run;
    int order;
    double k;
    double halfLife;  // minutes, from the first point
  };
  const Case cases[] = {
      {"order 0: A falls on a straight line",
       sampled([](double t) { return 0.8 - 0.03 * t; }, 0.0, 2.0, 11), 0, 0.03, 0.8 / 0.06},
      {"order 1: ln A falls on a straight line",
       sampled([](double t) { return 1.2 * std::exp(-0.12 * t); }, 0.0, 1.0 / 6.0, 121), 1, 0.12,
       std::log(2.0) / 0.12},
      {"order 2: 1/A rises on a straight line",
       sampled([](double t) { return 1.0 / (1.0 + 0.2 * t); }, 0.0, 1.0, 21), 2, 0.2, 5.0},
      {"order 1 after a delay: times count from the first point",
       sampled([](double t) { return 0.9 * std::exp(-0.05 * t); }, 0.5, 0.5, 61), 1, 0.05,
       std::log(2.0) / 0.05},
  };
  for (const Case& c : cases) {
    const auto model = kineticsModel(c.run.minutes, c.run.absorbances);
    ASSERT_TRUE(model) << c.name;
    EXPECT_EQ(model->order, c.order) << c.name;
    for (int other = 0; other < 3; ++other) {
      if (other != c.order) {
        EXPECT_LT(model->r2[other], model->r2[c.order]) << c.name;
      }
    }
    EXPECT_GT(model->r2[c.order], 0.9995) << c.name;
    EXPECT_NEAR(model->k, c.k, 0.01 * c.k) << c.name;
    ASSERT_TRUE(model->halfLifeFit) << c.name;
    EXPECT_NEAR(*model->halfLifeFit, c.halfLife, 0.01 * c.halfLife) << c.name;
    ASSERT_TRUE(model->halfLifePoints) << c.name;
    EXPECT_NEAR(*model->halfLifePoints, c.halfLife, 0.01 * c.halfLife) << c.name;
    EXPECT_DOUBLE_EQ(model->firstMinute, c.run.minutes.front()) << c.name;
    EXPECT_NEAR(model->absorbanceAt(model->firstMinute), c.run.absorbances.front().value(), 0.01)
        << c.name;
  }
}

TEST(KineticsModelTest, AStraightOrderZeroRunWritesItsResultLines) {
  const Samples run = sampled([](double t) { return 0.8 - 0.03 * t; }, 0.0, 2.0, 11);
  EXPECT_EQ(kineticsResultLines(kineticsModel(run.minutes, run.absorbances)),
            (std::vector<std::string>{
                "Ordre retenu : 0",
                "ordre 0, A = f(t) : R² = 1.00000",
                "ordre 1, ln A = f(t) : R² = 0.96406",
                "ordre 2, 1/A = f(t) : R² = 0.85851",
                "k = (3.0000 ± 0.0031)·10⁻² Abs·min⁻¹ (U = 2.26u, 9 ddl)",
                "u(k) = 0.0014·10⁻² Abs·min⁻¹",
                "t½ (modèle) = 13.33 min = 800 s depuis la première lecture",
                "t½ (points) = 13.33 min = 800 s",
            }));
}

TEST(KineticsModelTest, RunsWithoutAModelSaySo) {
  struct Case {
    const char* name;
    std::vector<double> minutes;
    std::vector<Absorbance> absorbances;
  };
  const Case cases[] = {
      {"no point", {}, {}},
      {"two points", {0.0, 1.0}, {Absorbance::measured(0.5), Absorbance::measured(0.4)}},
      {"three points, one clamped to zero",
       {0.0, 1.0, 2.0},
       {Absorbance::measured(0.5), Absorbance::measured(0.4), Absorbance::zeroed()}},
      {"constant absorbances",
       {0.0, 1.0, 2.0},
       {Absorbance::measured(0.5), Absorbance::measured(0.5), Absorbance::measured(0.5)}},
  };
  for (const Case& c : cases) {
    const auto model = kineticsModel(c.minutes, c.absorbances);
    EXPECT_FALSE(model) << c.name;
    EXPECT_EQ(kineticsResultLines(model), std::vector<std::string>{kNoModelText}) << c.name;
  }
}

TEST(KineticsModelTest, AHalfNeverReachedAndReadingsClampedToZero) {
  // Ten minutes of a slow fading: the points never reach half of the first reading.
  const Samples slow = sampled([](double t) { return 0.9 * std::exp(-0.01 * t); }, 0.0, 1.0, 11);
  const auto model = kineticsModel(slow.minutes, slow.absorbances);
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->halfLifePoints);
  EXPECT_NEAR(*model->halfLifeFit, std::log(2.0) / 0.01, 2.0);
  EXPECT_TRUE(model->halfLifeExtrapolated());
  // Said beside the fitted t½, and no t½ from the points at all.
  const auto lines = kineticsResultLines(model);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("t½ (modèle) = ") && line.ends_with(" (extrapolé)");
  }));
  EXPECT_EQ(lines.back(), kExtrapolatedHalfLifeRemark);
  for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("t½ (points)")) << line;

  // A reading replaced by zero is no reading: neither a point of the fits nor one end of the
  // half-way interpolation, which runs between its neighbours.
  const std::vector<double> minutes{0.0, 1.0, 2.0, 3.0, 4.0};
  const std::vector<Absorbance> a{Absorbance::measured(0.8), Absorbance::measured(0.6),
                                  Absorbance::measured(0.45), Absorbance::zeroed(),
                                  Absorbance::measured(0.25)};
  const auto clamped = kineticsModel(minutes, a);
  ASSERT_TRUE(clamped);
  EXPECT_DOUBLE_EQ(*clamped->halfLifePoints, 2.0 + 0.05 * 2.0 / 0.2);
  EXPECT_EQ(clamped->leftOut, 1u);
}

TEST(KineticsModelTest, TheFittedCurveSpansTheUsablePoints) {
  const Samples run = sampled([](double t) { return 1.0 / (1.0 + 0.2 * t); }, 1.0, 1.0, 21);
  const auto model = kineticsModel(run.minutes, run.absorbances);
  ASSERT_TRUE(model);
  const auto curve = modelCurve(*model, 50);
  ASSERT_EQ(curve.size(), 50u);
  EXPECT_DOUBLE_EQ(curve.front().first, 1.0);
  EXPECT_DOUBLE_EQ(curve.back().first, 21.0);
  for (std::size_t i = 1; i < curve.size(); ++i) EXPECT_LT(curve[i].second, curve[i - 1].second);
  // "A" alone would read as amperes.
  EXPECT_EQ(rateUnit(0), "Abs·min⁻¹");
  EXPECT_EQ(rateUnit(1), "min⁻¹");
  EXPECT_EQ(rateUnit(2), "Abs⁻¹·min⁻¹");
}

// Each case over 200 seeds: how often the order is the true one, k within 5 % of the true one,
// and the remarks said. The noise floor keeps the fading tail out of the fits; the order is
// "not decided" where the readings cannot tell the fits apart.
TEST(KineticsModelTest, NoisyRunsFindTheirOrderAndSayWhenTheyCannot) {
  constexpr int kSeeds = 200;
  struct Case {
    const char* name;
    std::function<double(double)> law;
    double minutes;
    double noise;
    int order;
    double k;
    double minRightOrder;      // share of the runs
    double minRightK;          // share of the runs
    double maxUndecided;       // share of all runs
    double minUndecidedWrong;  // share of the runs whose order is wrong
    bool extrapolated;         // every run has not reached half its first reading
  };
  // Crystal violet with hydroxide, A0 = 1.04 at 590 nm: at the floor (0.052) after 14 min.
  const double kViolet = 0.21;
  // Falls by a constant step, reaching the floor (0.05) at 30 min.
  const double kZero = 0.95 / 30.0;
  const double kSecond = 0.2;
  // 21 % converted at 2 min.
  const double kSlow = -std::log(0.79) / 2.0;
  const Case cases[] = {
      {"crystal violet over 60 min", [&](double t) { return 1.04 * std::exp(-kViolet * t); }, 60,
       0.0025, 1, kViolet, 0.95, 0.95, 0.05, 0.0, false},
      {"order 0 over 60 min", [&](double t) { return std::max(0.0, 1.0 - kZero * t); }, 60, 0.0025,
       0, kZero, 0.95, 0.95, 0.05, 0.0, false},
      {"order 2 over 20 min", [&](double t) { return 1.0 / (1.0 + kSecond * t); }, 20, 0.0025, 2,
       kSecond, 0.95, 0.95, 0.05, 0.0, false},
      {"order 1 stopped at 2 min", [&](double t) { return std::exp(-kSlow * t); }, 2, 0.01, 1,
       kSlow, 0.0, 0.0, 1.0, 0.9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int rightOrder = 0;
    int rightK = 0;
    int undecided = 0;
    int wrong = 0;
    int undecidedWrong = 0;
    int extrapolated = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
      const Samples run = noisy(c.law, c.minutes, c.noise, static_cast<std::uint32_t>(seed));
      const auto model = kineticsModel(run.minutes, run.absorbances);
      ASSERT_TRUE(model) << seed;
      const bool notDecided = says(*model, kUndecidedRemark);
      EXPECT_EQ(notDecided, !model->orderDecided);
      rightOrder += model->order == c.order;
      rightK += model->order == c.order && std::abs(model->k - c.k) <= 0.05 * c.k;
      undecided += notDecided;
      if (model->order != c.order) {
        ++wrong;
        undecidedWrong += notDecided;
      }
      extrapolated += says(*model, kExtrapolatedHalfLifeRemark);
    }
    EXPECT_GE(rightOrder, c.minRightOrder * kSeeds);
    EXPECT_GE(rightK, c.minRightK * kSeeds);
    EXPECT_LE(undecided, c.maxUndecided * kSeeds);
    EXPECT_GE(undecidedWrong, c.minUndecidedWrong * wrong);
    EXPECT_EQ(extrapolated, c.extrapolated ? kSeeds : 0);
    if (c.minUndecidedWrong > 0.0) {
      EXPECT_GT(wrong, 0);  // the case is a hard one
    }
  }
}

TEST(KineticsModelTest, ReadingsLostInTheNoiseAreLeftOutAndCounted) {
  // 1.0 falling by 0.1 a minute, read every minute, without noise: the floor is four times
  // the rounding's own noise, 0.001/√12; the fits stop at the first reading under it.
  std::vector<double> minutes;
  std::vector<Absorbance> a;
  for (int i = 0; i <= 12; ++i) {
    minutes.push_back(i);
    const double v = std::round((1.0 - 0.1 * i) * 1000.0) / 1000.0;
    a.push_back(v < 0.0 ? Absorbance::zeroed() : Absorbance::measured(v));
  }
  const auto model = kineticsModel(minutes, a);
  ASSERT_TRUE(model);
  EXPECT_NEAR(model->noiseFloor, kNoiseFloorFactor * 0.001 / std::sqrt(12.0), 1e-12);
  EXPECT_EQ(model->leftOut, 3u);  // 0.0 at 10 min, zeroed at 11 and 12
  EXPECT_DOUBLE_EQ(model->lastMinute, 9.0);
  EXPECT_EQ(model->order, 0);
  EXPECT_NEAR(model->k, 0.1, 1e-12);
  EXPECT_EQ(leftOutLine(*model),
            "3 lectures sous le seuil de bruit (A < 0.001) écartées des ajustements");
  const auto lines = kineticsResultLines(model);
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), leftOutLine(*model)) != lines.end());
}

// The floor follows the run's own noise, measured on its readings, not a fixed absorbance:
// four times 0.0025 or 0.01 whether the run starts at 1 or at 0.25 (within 40 %: a run of
// 0.25 under a noise of 0.01 is clear of the zero for a few minutes only).
TEST(KineticsModelTest, TheNoiseFloorFollowsTheMeasuredNoise) {
  struct Case {
    double a0;
    double noise;
  };
  const Case cases[] = {{1.0, 0.0025}, {0.25, 0.0025}, {1.0, 0.01}, {0.25, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A0 " << c.a0 << ", noise " << c.noise);
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      const Samples run =
          noisy([&](double t) { return c.a0 * std::exp(-0.21 * t); }, 30, c.noise, seed);
      const auto model = kineticsModel(run.minutes, run.absorbances);
      ASSERT_TRUE(model);
      EXPECT_NEAR(model->noiseFloor, kNoiseFloorFactor * c.noise,
                  0.4 * kNoiseFloorFactor * c.noise);
      EXPECT_GT(model->leftOut, 0u);
    }
  }
}

TEST(KineticsModelTest, ARunNoOrderDescribesSaysSo) {
  // Steady, then a sudden step down halfway: no line is straight.
  const Samples bent = sampled(
      [](double t) { return 0.9 - 0.6 / (1.0 + std::exp(-2.0 * (t - 10.0))); }, 0.0, 0.5, 41);
  const auto model = kineticsModel(bent.minutes, bent.absorbances);
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->fitsWell());
  EXPECT_TRUE(says(*model, kPoorFitRemark));
  EXPECT_EQ(kineticsResultLines(model).back(), model->remarks().back());
}

// The virtual instrument's default mixture at 630 nm, read through its firmware every 10 s
// for 20 min as a default run does. Without the sensor's noise only its optics remain (filters
// 20 to 30 nm wide bend A slightly below proportional near 1.2): the fitted half-life is
// within 2 % of the one the mixture was made with, the one read off the points within 3 %.
// With the noise (0.0025 a reading) the order stays 1 and both stay within 4 %.
TEST(KineticsModelTest, TheVirtualDefaultMixtureIsFirstOrderWithItsHalfLife) {
  using namespace std::chrono_literals;
  const auto solution = *simulator::findSolution("bleu");
  const double simulated = std::log(2.0) / solution.reaction().k1 / 60.0;
  ASSERT_NEAR(simulated, 5.8, 0.05);
  struct Case {
    bool noise;
    std::uint32_t seed;
    double fitTolerance;
    double pointsTolerance;
  };
  const Case cases[] = {{false, 1, 0.02, 0.03}, {true, 1, 0.04, 0.04}, {true, 2, 0.04, 0.04},
                        {true, 3, 0.04, 0.04},  {true, 4, 0.04, 0.04}, {true, 5, 0.04, 0.04}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "noise " << c.noise << ", seed " << c.seed);
    double clock = 0.0;
    simulator::Firmware firmware(simulator::Photometer(simulator::InstrumentModel::modelA(),
                                                       solution, c.seed, [&] { return clock; }),
                                 simulator::FirmwareTiming::instant());
    if (!c.noise) firmware.photometer().setNoise(0.0);
    const auto start = simulator::Firmware::TimePoint{} + 1000s;
    firmware.reset(start);
    firmware.receive("blanc630 nm", start);
    firmware.photometer().setContent(simulator::CuvetteContent::reactingMixture());
    std::vector<double> minutes;
    std::vector<Absorbance> absorbances;
    for (int k = 0; k <= 120; ++k, clock += 10.0) {
      std::string reply;
      for (const auto& out : firmware.receive("absorbance", start)) reply += out.bytes;
      minutes.push_back(10.0 * k / 60.0);
      absorbances.push_back(core::absorbanceFromReading(std::stod(reply)));
    }
    const auto model = kineticsModel(minutes, absorbances);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->order, 1);
    ASSERT_TRUE(model->halfLifeFit);
    ASSERT_TRUE(model->halfLifePoints);
    EXPECT_NEAR(*model->halfLifeFit, simulated, c.fitTolerance * simulated);
    EXPECT_NEAR(*model->halfLifePoints, simulated, c.pointsTolerance * simulated);
  }
}

}  // namespace
}  // namespace ocrelis::kinetics
