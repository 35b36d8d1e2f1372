#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/Absorbance.h"
#include "kinetics/core/KineticsModel.h"
#include "simulator/Firmware.h"
#include "simulator/SolutionCatalog.h"

namespace ocrelis::kinetics {
namespace {

using core::Absorbance;

struct Samples {
  std::vector<double> minutes;
  std::vector<Absorbance> absorbances;
};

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
                "k = 0.03000 A·min⁻¹",
                "t½ (modèle) = 13.33 min = 800 s",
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
      {"rising absorbances",
       {0.0, 1.0, 2.0, 3.0},
       {Absorbance::measured(0.1), Absorbance::measured(0.2), Absorbance::measured(0.3),
        Absorbance::measured(0.4)}},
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
  EXPECT_EQ(kineticsResultLines(model).back(), "t½ (points) : non atteint");

  // A reading clamped to zero leaves the fits but is below half for the points.
  const std::vector<double> minutes{0.0, 1.0, 2.0, 3.0, 4.0};
  const std::vector<Absorbance> a{Absorbance::measured(0.8), Absorbance::measured(0.6),
                                  Absorbance::measured(0.45), Absorbance::zeroed(),
                                  Absorbance::measured(0.25)};
  const auto clamped = kineticsModel(minutes, a);
  ASSERT_TRUE(clamped);
  EXPECT_DOUBLE_EQ(*clamped->halfLifePoints, 2.0 + 0.05 / 0.45);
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
  EXPECT_EQ(rateUnit(0), "A·min⁻¹");
  EXPECT_EQ(rateUnit(1), "min⁻¹");
  EXPECT_EQ(rateUnit(2), "A⁻¹·min⁻¹");
}

TEST(KineticsModelTest, FourDigitsStayFixedNearOneAndUsePowersFarFromIt) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0.12, "0.1200"},        {5.7762, "5.776"},         {1234.5, "1234"},
                        {0.0012346, "0.001235"}, {1.2346e-4, "1.235·10⁻⁴"}, {98766.0, "9.877·10⁴"}};
  for (const Case& c : cases) EXPECT_EQ(fourDigitsText(c.value), c.text) << c.value;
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
