/*
 * Tests the simulated chemistry and optics behind the virtual photometer. A Photometer is built
 * from an instrument model, a solution from the catalog, a noise seed and a clock function.
 * setContent chooses what is in the cuvette, trueAttenuation gives the noiseless optics for a
 * channel, and read adds noise. Other checks cover which channel sees each dye most strongly, the
 * concentration range of the standards, proportional readings, and SensorChannel averaging light
 * across its band. The reaction tests drive the clock through a captured variable and compare the
 * photometer and FadingReaction against first-order and autocatalytic closed forms.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "simulator/InstrumentModel.h"
#include "simulator/Photometer.h"
#include "simulator/SensorChannel.h"
#include "simulator/Solution.h"
#include "simulator/SolutionCatalog.h"

namespace ocrelis::simulator {
namespace {

// Seed 1, a clock frozen at zero and no noise make every reading repeatable; the key must exist,
// since the result of findSolution is dereferenced.
Photometer noiseless(const InstrumentModel& model, const std::string& key) {
  Photometer photometer(model, *findSolution(key), 1, [] { return 0.0; });
  photometer.setNoise(0.0);
  return photometer;
}

struct PeakCase {
  const char* solution;
  char model;
  int expectedPeakNm;
};

class PeakChannel : public ::testing::TestWithParam<PeakCase> {};

// Scans every channel for the highest attenuation with standard 4 in the cuvette; the strict
// comparison keeps the earlier channel on a tie.
TEST_P(PeakChannel, IsWhereTheDyeAbsorbsMost) {
  const auto& c = GetParam();
  const auto model = *InstrumentModel::fromByte(c.model);
  auto photometer = noiseless(model, c.solution);
  photometer.setContent(CuvetteContent::standardNumber(4));
  std::size_t best = 0;
  for (std::size_t i = 1; i < model.channels.size(); ++i) {
    if (photometer.trueAttenuation(i) > photometer.trueAttenuation(best)) best = i;
  }
  EXPECT_EQ(model.channels[best].centreNm, c.expectedPeakNm);
}

// Each dye peaks on a different channel of model A and model B, since the two models have
// different channel centres.
INSTANTIATE_TEST_SUITE_P(EachDyeOnEachModel, PeakChannel,
                         ::testing::Values(PeakCase{"bleu", 'A', 630}, PeakCase{"bleu", 'B', 650},
                                           PeakCase{"permanganate", 'A', 515},
                                           PeakCase{"permanganate", 'B', 550},
                                           PeakCase{"jaune", 'A', 415}, PeakCase{"jaune", 'B', 450},
                                           PeakCase{"cristal", 'A', 590},
                                           PeakCase{"cristal", 'B', 600}),
                         [](const ::testing::TestParamInfo<PeakCase>& param) {
                           // Builds names such as bleu_modelA.
                           return std::string(param.param.solution) + "_model" + param.param.model;
                         });

// For each solution and model, lowest is updated only when highest improves, so both values come
// from the channel where standard 7 absorbs most. Once the solvent is subtracted, standard 1 must
// read above 0.04 and standard 7 must read between 0.6 and 1.6.
TEST(SolutionCatalog, StandardSeriesSpanTheUsefulRangeAtThePeakChannel) {
  for (const auto& solution : solutionCatalog()) {
    for (const auto& model : {InstrumentModel::modelA(), InstrumentModel::modelB()}) {
      auto photometer = noiseless(model, solution.key());
      double highest = 0.0;
      double lowest = 0.0;
      for (std::size_t i = 0; i < model.channels.size(); ++i) {
        // Standard 7 has to be set again on each pass, because the branch below leaves standard 1
        // in the cuvette.
        photometer.setContent(CuvetteContent::standardNumber(7));
        const double top = photometer.trueAttenuation(i);
        if (top > highest) {
          highest = top;
          photometer.setContent(CuvetteContent::standardNumber(1));
          lowest = photometer.trueAttenuation(i);
        }
      }
      SCOPED_TRACE(solution.key() + " on model " + model.modelByte);
      EXPECT_GT(lowest - Photometer::kSolventAttenuation, 0.04);
      EXPECT_LT(highest - Photometer::kSolventAttenuation, 1.6);
      EXPECT_GT(highest - Photometer::kSolventAttenuation, 0.6);
    }
  }
}

TEST(SolutionCatalog, UnknownLiesWithinTheStandards) {
  for (const auto& solution : solutionCatalog()) {
    // The checks assume the standards are listed in ascending order and require the unknown
    // strictly inside that range.
    EXPECT_GT(solution.unknownConcentration(), solution.standards().front()) << solution.key();
    EXPECT_LT(solution.unknownConcentration(), solution.standards().back()) << solution.key();
  }
}

TEST(SolutionCatalog, FindsEachSolutionByItsKeyAndNothingElse) {
  for (const char* key : {"bleu", "permanganate", "jaune", "cristal"}) {
    ASSERT_NE(findSolution(key), nullptr) << key;
    EXPECT_EQ(findSolution(key)->key(), key);
  }
  // A key missing from the catalog yields null rather than a fallback solution.
  EXPECT_EQ(findSolution("rouge"), nullptr);
}

// The peak channel is found noiselessly with standard 4 in the cuvette. Noise is then restored,
// and each standard's reading has the solvent blank at that channel subtracted.
TEST(BeerLambert, StandardsReadProportionallyToTheirConcentrationAtThePeakChannel) {
  const auto model = InstrumentModel::modelA();
  for (const auto& solution : solutionCatalog()) {
    Photometer photometer(model, solution, 42, [] { return 0.0; });
    std::size_t peak = 0;
    photometer.setNoise(0.0);
    photometer.setContent(CuvetteContent::standardNumber(4));
    for (std::size_t i = 1; i < model.channels.size(); ++i) {
      if (photometer.trueAttenuation(i) > photometer.trueAttenuation(peak)) peak = i;
    }
    photometer.setNoise(Photometer::kDefaultNoise);
    photometer.setContent(CuvetteContent::solvent());
    const double blank = photometer.read(peak);
    std::array<double, Solution::kStandardCount> readings{};
    // cc sums c² and ca sums c·A. Their ratio is the least-squares slope of a line through the
    // origin; for example, standards 1 and 2 reading 0.1 and 0.2 give ca 0.5 over cc 5, a slope of
    // 0.1.
    double cc = 0.0;
    double ca = 0.0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
      photometer.setContent(CuvetteContent::standardNumber(static_cast<int>(i + 1)));
      readings[i] = photometer.read(peak) - blank;
      cc += solution.standards()[i] * solution.standards()[i];
      ca += solution.standards()[i] * readings[i];
    }
    // The through-origin fit the application makes; a channel of finite width bends the top
    // of the series a little (polychromatic light), well under what a student would notice.
    const double slope = ca / cc;
    for (std::size_t i = 0; i < readings.size(); ++i) {
      const double expected = slope * solution.standards()[i];
      // The tolerance is 0.01 plus 2% of the expected value; an expected 1.0 allows 0.03.
      EXPECT_NEAR(readings[i], expected, 0.01 + 0.02 * expected)
          << solution.key() << " standard " << i + 1;
    }
  }
}

TEST(SensorChannel, AveragesTransmittanceNotAbsorbance) {
  const SensorChannel channel{500, 40.0};
  // Half the response sees A = 0, half sees A = 2: the light adds up to (1 + 0.01) / 2.
  const double a = channel.absorbance([](double nm) { return nm < 500.0 ? 0.0 : 2.0; });
  // Transmittances 1 and 0.01 average to 0.505, so a is about 0.297; averaging the absorbances
  // would give 1.
  EXPECT_NEAR(a, -std::log10((1.0 + 0.01) / 2.0), 1e-9);
  EXPECT_LT(a, 1.0);
}

TEST(SensorChannel, ReadsAFlatSpectrumUnchanged) {
  const SensorChannel channel{630, 50.0};
  // A flat absorbance of 0.7 gives the same transmittance at every wavelength, so the average
  // returns 0.7 unchanged.
  EXPECT_NEAR(channel.absorbance([](double) { return 0.7; }), 0.7, 1e-12);
}

// The peak is Gaussian with a 6 nm spread and a top of 1.0. The 20 nm channel weights more of its
// response near the top than the 40 nm one, yet still averages below the peak.
TEST(SensorChannel, NarrowChannelSeesMoreOfASharpPeakThanAWideOne) {
  const auto peak = [](double nm) { return 1.0 * std::exp(-0.5 * std::pow((nm - 550) / 6.0, 2)); };
  const SensorChannel narrow{550, 20.0};
  const SensorChannel wide{550, 40.0};
  EXPECT_GT(narrow.absorbance(peak), wide.absorbance(peak));
  EXPECT_LT(narrow.absorbance(peak), 1.0);
}

TEST(SensorChannel, LabelIsTheWavelengthFollowedByNm) {
  EXPECT_EQ((SensorChannel{415, 26.0}.label()), "415 nm");
}

TEST(Photometer, NoCuvetteSaturatesTheReading) {
  auto photometer = noiseless(InstrumentModel::modelA(), "bleu");
  photometer.setContent(CuvetteContent::empty());
  for (std::size_t i = 0; i < photometer.model().channels.size(); ++i) {
    // With no cuvette, every channel must read above 3, well beyond any standard.
    EXPECT_GT(photometer.trueAttenuation(i), 3.0);
  }
}

// Two photometers with the same seed 7 and the noise they were built with must give equal readings
// on every channel.
TEST(Photometer, SameSeedGivesTheSameReadings) {
  const auto model = InstrumentModel::modelA();
  Photometer first(model, *findSolution("bleu"), 7, [] { return 0.0; });
  Photometer second(model, *findSolution("bleu"), 7, [] { return 0.0; });
  for (std::size_t i = 0; i < model.channels.size(); ++i) {
    EXPECT_EQ(first.read(i), second.read(i));
  }
}

TEST(Photometer, ReactingMixtureFadesFromTheMomentItIsPutIn) {
  double clock = 100.0;
  const auto model = InstrumentModel::modelA();
  // The clock is captured by reference, so moving clock moves the reaction's elapsed time.
  Photometer photometer(model, *findSolution("cristal"), 1, [&] { return clock; });
  const auto& reaction = findSolution("cristal")->reaction();
  photometer.setContent(CuvetteContent::reactingMixture());
  EXPECT_DOUBLE_EQ(photometer.concentration(), reaction.initialConcentration);
  clock += 200.0;
  EXPECT_NEAR(photometer.concentration(),
              reaction.initialConcentration * std::exp(-reaction.k1 * 200.0), 1e-12);
  // Choosing the mixture again while it is in keeps the same mixture.
  photometer.setContent(CuvetteContent::reactingMixture());
  EXPECT_DOUBLE_EQ(photometer.reactionTime(), 200.0);
  // Taking it out and putting a mixture back in mixes a fresh one.
  photometer.setContent(CuvetteContent::solvent());
  photometer.setContent(CuvetteContent::reactingMixture());
  EXPECT_DOUBLE_EQ(photometer.concentration(), reaction.initialConcentration);
}

// At t = 30 s the speed becomes 10, so 10 more seconds add 100 s of reaction (130). Back at speed
// 1, another 10 s give 140.
TEST(Photometer, AFasterReactionKeepsWhatHasReactedAndSpeedsUpOnlyWhatFollows) {
  double clock = 0.0;
  Photometer photometer(InstrumentModel::modelA(), *findSolution("bleu"), 1, [&] { return clock; });
  photometer.setContent(CuvetteContent::reactingMixture());
  clock = 30.0;
  photometer.setReactionSpeed(10.0);
  EXPECT_DOUBLE_EQ(photometer.reactionTime(), 30.0);
  clock = 40.0;
  EXPECT_DOUBLE_EQ(photometer.reactionTime(), 130.0);
  photometer.setReactionSpeed(1.0);
  clock = 50.0;
  EXPECT_DOUBLE_EQ(photometer.reactionTime(), 140.0);
  // A nonsensical factor changes nothing.
  photometer.setReactionSpeed(0.0);
  // A zero factor is rejected, and the speed stays at 1.
  EXPECT_DOUBLE_EQ(photometer.reactionSpeed(), 1.0);
}

TEST(Photometer, TheDefaultMixtureFadesByFirstOrderOverADefaultKineticRun) {
  // The default solution at its peak channel, read every 10 s over 20 minutes, as a
  // default kinetic run does: ln A falls on a straight line with a half-life of a few minutes
  // and the curve starts near 1 and ends near the baseline.
  double clock = 0.0;
  const auto model = InstrumentModel::modelA();
  Photometer photometer(model, *findSolution("bleu"), 1, [&] { return clock; });
  photometer.setNoise(0.0);
  std::size_t peak = 0;
  for (std::size_t i = 0; i < model.channels.size(); ++i) {
    // Picks the channel labelled 630 nm, or stays on channel 0 if none matches.
    if (model.channels[i].label() == "630 nm") peak = i;
  }
  photometer.setContent(CuvetteContent::solvent());
  const double blank = photometer.trueAttenuation(peak);
  photometer.setContent(CuvetteContent::reactingMixture());
  std::vector<double> a;
  // 121 readings, one every 10 s, cover 0 to 1200 s.
  for (int k = 0; k <= 120; ++k, clock += 10.0)
    a.push_back(photometer.trueAttenuation(peak) - blank);
  EXPECT_GT(a.front(), 0.8);
  EXPECT_LT(a.front(), 1.5);
  EXPECT_LT(a.back(), 0.15 * a.front());
  for (std::size_t k = 1; k < a.size(); ++k) ASSERT_LT(a[k], a[k - 1]);
  // Over 1200 s, half-life = ln2·1200 / ln(A0/A120); a ratio of 8 gives 1200/3 = 400 s.
  const double halfLife = std::log(2.0) * 1200.0 / std::log(a.front() / a.back());
  EXPECT_GT(halfLife, 180.0);
  EXPECT_LT(halfLife, 600.0);
  // First order: the same fraction is lost over every equal stretch of time.
  const double ratio = a[30] / a[0];
  EXPECT_NEAR(a[60] / a[30], ratio, 0.01);
  EXPECT_NEAR(a[90] / a[60], ratio, 0.01);
}

TEST(FadingReaction, FirstOrderHalvesInLn2OverK) {
  // An empty name, c0 of 1e-5, k1 of 3.5e-3 and k2 of zero. The half-life ln2/k1 is about 198 s.
  const FadingReaction reaction{"", 1e-5, 3.5e-3, 0.0};
  EXPECT_NEAR(reaction.concentrationAt(std::log(2.0) / 3.5e-3), 0.5e-5, 1e-15);
  EXPECT_DOUBLE_EQ(reaction.concentrationAt(0.0), 1e-5);
}

TEST(FadingReaction, AutocatalysisStartsSlowlyThenSpeedsUp) {
  const auto& reaction = findSolution("permanganate")->reaction();
  const double c0 = reaction.initialConcentration;
  // The loss over the first minute is compared with the loss over a minute starting at 180 s;
  // autocatalysis must make the later loss more than three times larger.
  const double earlyLoss = c0 - reaction.concentrationAt(60.0);
  const double laterLoss = reaction.concentrationAt(180.0) - reaction.concentrationAt(240.0);
  EXPECT_GT(laterLoss, 3.0 * earlyLoss);
  EXPECT_LT(reaction.concentrationAt(900.0), 0.02 * c0);
  // The closed form must satisfy its rate law.
  const double t = 200.0;
  const double h = 1e-3;
  const double c = reaction.concentrationAt(t);
  // A central difference with h = 1e-3 s estimates dc/dt at t = 200 s. Its negative must match
  // k1·c + k2·c·(c0 − c) within 0.1%.
  const double rate = (reaction.concentrationAt(t + h) - reaction.concentrationAt(t - h)) / (2 * h);
  EXPECT_NEAR(-rate, reaction.k1 * c + reaction.k2 * c * (c0 - c), 1e-3 * std::abs(rate));
}

}  // namespace
}  // namespace ocrelis::simulator
