#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calibration/core/CalibrationResult.h"
#include "classresults/core/ClassStatistics.h"

// Simulated classes whose groups are all flawless, made as ocrelis-lesson-workbook --groupe
// makes them (a reading noise of 0.004, a pipette error of 0.8 % on each standard and on X):
// with En = |C_X − C_réf| / U, at most 7 % of them are called "non compatible".
namespace ocrelis::classresults {
namespace {

using core::Absorbance;

TEST(ClassCompatibilityTest, FlawlessGroupsAreCompatibleByTheirOwnU) {
  constexpr int kClasses = 50;
  constexpr int kGroups = 12;
  constexpr double kReference = 5.32e-6;
  for (std::size_t n = 2; n <= 7; ++n) {
    SCOPED_TRACE(testing::Message() << n << " standards");
    int notCompatible = 0;
    for (int g = 0; g < kClasses * kGroups; ++g) {
      std::mt19937 random(static_cast<std::uint32_t>(1000 * n + g));
      std::normal_distribution<double> reading(0.0, 0.004);
      std::normal_distribution<double> pipette(1.0, 0.008);
      const double k = 9.9e4 * pipette(random);
      const auto measured = [&](double c) {
        return std::max(0.0, std::round((k * c + reading(random)) * 1000.0) / 1000.0);
      };
      std::vector<double> cs;
      std::vector<Absorbance> as;
      for (std::size_t i = 0; i < n; ++i) {
        const double c = 2e-6 * static_cast<double>(i + 1);
        cs.push_back(c);
        as.push_back(Absorbance::measured(measured(c * pipette(random))));
      }
      const double x = kReference * pipette(random);
      measured(x);  // the first of the two X readings; the last is the row's
      const auto r = calibration::calibrationResult(cs, as, measured(x));
      ASSERT_TRUE(r && r->x);
      const auto en = enScore(r->x->concentration, kReference, r->x->expanded());
      ASSERT_TRUE(en);
      notCompatible += !compatibleEn(*en);
    }
    EXPECT_LE(notCompatible, 0.07 * kClasses * kGroups);
  }
}

TEST(ClassCompatibilityTest, EnSaysCompatibleWithinUAndKeepsZBeside) {
  EXPECT_EQ(enText(0.684, 1.35), "0.68 : compatible (z = 1.35)");
  EXPECT_EQ(enText(1.2, std::nullopt), "1.20 : non compatible");
  EXPECT_TRUE(compatibleEn(1.0));
  EXPECT_FALSE(enScore(1.0, 1.0, std::nullopt));
  EXPECT_DOUBLE_EQ(*enScore(5.5, 5.0, 0.25), 2.0);
}

}  // namespace
}  // namespace ocrelis::classresults
