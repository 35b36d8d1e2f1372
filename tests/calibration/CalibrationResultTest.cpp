/*
 * Unit tests for calibrationResult, which fits the standards to A = k·C through the origin and,
 * given an absorbance for X, derives C_X. The tests check the worked example's numbers and
 * formatted lines, the unit of k and each special case's lines and remarks. They also cover the
 * inputs that give no result and the inclusive bounds of the range. checkXReadings is called on a
 * result after it is built, and its verdict on repeated X readings then shows in remarks().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calibration/core/CalibrationResult.h"

namespace ocrelis::calibration {
namespace {

using core::Absorbance;

// This wraps each value in Absorbance::measured, so cases can write their readings as plain
// doubles.
std::vector<Absorbance> measured(std::initializer_list<double> values) {
  std::vector<Absorbance> out;
  for (double v : values) out.push_back(Absorbance::measured(v));
  return out;
}

// Five standards from 1 to 8 µmol/L, written in mol/L, and an unknown read at 0.524.
const std::vector<double> kExampleC{1e-6, 2e-6, 4e-6, 6e-6, 8e-6};
const std::vector<Absorbance> kExampleA = measured({0.100, 0.199, 0.397, 0.592, 0.785});

TEST(CalibrationResultTest, TheWorkedExampleGivesItsNumbersAndTexts) {
  const auto r = calibrationResult(kExampleC, kExampleA, 0.524);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->n, 5u);
  // These numbers agree with k = Σ cA / Σ c². Here Σ cA = 11.918e-6 and Σ c² = 121e-12, which
  // gives 98495.9 L/mol.
  EXPECT_NEAR(r->k, 98495.9, 0.05);
  EXPECT_NEAR(*r->residualSd, 0.0025124, 5e-8);
  EXPECT_NEAR(*r->uAbsorbance, 0.0025289, 5e-8);
  EXPECT_NEAR(*r->uK, 229.9, 0.05);
  // The chart's own trendline through the origin reports this R².
  EXPECT_NEAR(*r->r2, 0.999978492243469, 1e-14);
  ASSERT_TRUE(r->x);
  // The concentration is 0.524 / 98495.9 = 5.32002e-6 mol/L.
  EXPECT_NEAR(r->x->concentration, 5.32002e-6, 5e-12);
  EXPECT_NEAR(*r->x->uncertainty, 2.852e-8, 5e-12);
  EXPECT_TRUE(r->x->inRange);
  // The standards go through the origin: b = 0.0034 is 2.2 u(b), within Student's 3.18 for
  // three degrees of freedom.
  ASSERT_TRUE(r->intercept);
  EXPECT_NEAR(r->intercept->intercept, 0.0033841, 5e-7);
  EXPECT_NEAR(r->intercept->coverage, 3.18245, 1e-5);
  EXPECT_TRUE(r->intercept->throughOrigin());
  EXPECT_EQ(r->distinctConcentrations, 5u);
  // The virtual instrument's optics bend the line by 2 % at the top: under 1 % on C_X, no fault.
  EXPECT_TRUE(r->curvature && r->curvature->significant());
  EXPECT_FALSE(r->bends);
  EXPECT_TRUE(r->remarks().empty());
  // U is Student's t for 4 degrees of freedom (2.78) times u. For k this gives 229.9 × 2.78 ≈
  // 0.064·10⁴, and for C_X it gives 2.852e-8 × 2.78 ≈ 0.079·10⁻⁶.
  EXPECT_EQ(resultLines(*r, "mol/L"),
            (std::vector<std::string>{"k = (9.850 ± 0.064)·10⁴ L/mol (U = 2.78u, 4 ddl)",
                                      "u(k) = 0.023·10⁴ L/mol", "R² = 0.99998",
                                      "C_X = (5.320 ± 0.079)·10⁻⁶ mol/L (U = 2.78u, 4 ddl)",
                                      "u(C_X) = 0.029·10⁻⁶ mol/L"}));
}

TEST(CalibrationResultTest, TheUnitOfKIsTheInverseOfTheConcentrationUnit) {
  EXPECT_EQ(slopeUnit("mol/L"), "L/mol");
  EXPECT_EQ(slopeUnit("mmol/L"), "L/mmol");
  EXPECT_EQ(slopeUnit("g/L"), "L/g");
  EXPECT_EQ(slopeUnit("mg/L"), "L/mg");
  // A unit with no slash, such as ppm, is written as a power of −1 rather than inverted.
  EXPECT_EQ(slopeUnit("ppm"), "(ppm)⁻¹");
}

TEST(CalibrationResultTest, EachCaseWritesItsLinesAndRemarks) {
  struct Case {
    const char* name;
    std::vector<double> c;
    std::vector<Absorbance> a;
    std::optional<double> ax;
    std::vector<std::string> lines;
  };
  // In the first case k = 0.5 / 2 = 0.25 and C_X = 0.25 / 0.25 = 1.000. X read 0.25 lies below the
  // only standard's 0.5, which is why it is called extrapolated. In the flat case k = 0.5 · 6 / 14
  // ≈ 0.214.
  const Case cases[] = {
      {"one standard: no uncertainty, no R², and X elsewhere is extrapolated",
       {2.0},
       measured({0.5}),
       0.25,
       {"k = 2.500·10⁻¹ L/mol", "C_X = 1.000 mol/L", kOneStandardRemark, kExtrapolatedRemark}},
      {"one standard without X",
       {2.0},
       measured({0.5}),
       std::nullopt,
       {"k = 2.500·10⁻¹ L/mol", kOneStandardRemark}},
      {"points on the line: U from the resolution alone",
       {1.0, 2.0, 4.0},
       measured({0.25, 0.5, 1.0}),
       0.75,
       {"k = (2.5000 ± 0.0027)·10⁻¹ L/mg (U = 4.30u, 2 ddl)", "u(k) = 0.0006·10⁻¹ L/mg",
        "R² = 1.00000", "C_X = (3.0000 ± 0.0059) mg/L (U = 4.30u, 2 ddl)", "u(C_X) = 0.0014 mg/L"}},
      {"X above the largest standard",
       kExampleC,
       kExampleA,
       0.9,
       {"k = (9.850 ± 0.064)·10⁴ L/mg (U = 2.78u, 4 ddl)", "u(k) = 0.023·10⁴ L/mg", "R² = 0.99998",
        "C_X = (9.137 ± 0.093)·10⁻⁶ mg/L (U = 2.78u, 4 ddl)", "u(C_X) = 0.033·10⁻⁶ mg/L",
        kExtrapolatedRemark}},
      {"X below the smallest standard",
       kExampleC,
       kExampleA,
       0.05,
       // Far below the standards, the line of the slight bend at the top and the curve part by
       // more than 1 %: the bend is named.
       {"k = (9.850 ± 0.064)·10⁴ L/mg (U = 2.78u, 4 ddl)", "u(k) = 0.023·10⁴ L/mg", "R² = 0.99998",
        "C_X = (5.08 ± 0.71)·10⁻⁷ mg/L (U = 2.78u, 4 ddl)", "u(C_X) = 0.26·10⁻⁷ mg/L",
        kExtrapolatedRemark, curvatureRemark({4, 5})}},
      {"standards flat: an intercept and no slope",
       {1.0, 2.0, 3.0},
       measured({0.5, 0.5, 0.5}),
       std::nullopt,
       {"k = (2.1 ± 2.7)·10⁻¹ L/mg (U = 4.30u, 2 ddl)", "u(k) = 0.6·10⁻¹ L/mg", "R² = 0.85714",
        kInterceptRemark}},
      // R² through the origin is 0.99681 and C_X is 5.6 % above 2.5: only the intercept shows it.
      {"standards on A = 0.05 + 0.1·C",
       {1.0, 2.0, 3.0, 4.0, 5.0},
       measured({0.15, 0.25, 0.35, 0.45, 0.55}),
       0.3,
       {"k = (1.136 ± 0.089)·10⁻¹ L/mg (U = 2.78u, 4 ddl)", "u(k) = 0.032·10⁻¹ L/mg",
        "R² = 0.99681", "C_X = (2.64 ± 0.62) mg/L (U = 2.78u, 4 ddl)", "u(C_X) = 0.22 mg/L",
        kInterceptRemark}},
      // No line: neither R² nor a ± beside the remark that the result means nothing.
      {"three standards at one concentration",
       {2.0, 2.0, 2.0},
       measured({0.5, 0.51, 0.49}),
       std::nullopt,
       {"k = 2.500·10⁻¹ L/mg", kSameConcentrationRemark}},
      {"two standards: one degree of freedom, Student's 12.71",
       {2.0, 4.0},
       measured({0.5, 1.0}),
       0.75,
       {"k = (2.5000 ± 0.0082)·10⁻¹ L/mg (U = 12.71u, 1 ddl)", "u(k) = 0.0006·10⁻¹ L/mg",
        "R² = 1.00000", "C_X = (3.000 ± 0.018) mg/L (U = 12.71u, 1 ddl)", "u(C_X) = 0.001 mg/L",
        kOneDegreeRemark}},
  };
  for (const Case& c : cases) {
    const auto r = calibrationResult(c.c, c.a, c.ax);
    ASSERT_TRUE(r) << c.name;
    // Cases whose name starts with "one" are formatted in mol/L and the rest in mg/L. This is why
    // only the first two lines carry L/mol.
    EXPECT_EQ(resultLines(*r, std::string(c.name).starts_with("one") ? "mol/L" : "mg/L"), c.lines)
        << c.name;
  }
}

TEST(CalibrationResultTest, AnUndefinedOrZeroSlopeHasNoResult) {
  // All concentrations at zero leave k undefined, all absorbances at zero give k = 0, and empty
  // input gives no result; all three expect an empty result.
  EXPECT_FALSE(calibrationResult({0.0, 0.0}, measured({0.1, 0.2}), 0.3));
  EXPECT_FALSE(calibrationResult({1.0, 2.0}, measured({0.0, 0.0}), 0.3));
  EXPECT_FALSE(calibrationResult({}, {}, std::nullopt));
}

TEST(CalibrationResultTest, TheRangeHoldsItsBoundsAndPointsOnTheLineKeepTheResolution) {
  const auto r = calibrationResult({1.0, 2.0, 4.0}, measured({0.25, 0.5, 1.0}), 1.0);
  ASSERT_TRUE(r);
  // Points exactly on the line give a residual deviation of exactly 0. u(A) then falls back to the
  // reading resolution over √12 instead of zero.
  EXPECT_EQ(*r->residualSd, 0.0);
  EXPECT_DOUBLE_EQ(*r->uAbsorbance, kReadingResolution / std::sqrt(12.0));
  // X read 1.0 gives 1.0 / 0.25 = 4.0, the largest standard. The low case, 0.25, gives 1.0, the
  // smallest standard, so both bounds count as in range. X read 0 gives C = 0, which lies below
  // the standards.
  EXPECT_DOUBLE_EQ(r->x->concentration, 4.0);
  EXPECT_TRUE(r->x->inRange);
  const auto low = calibrationResult({1.0, 2.0, 4.0}, measured({0.25, 0.5, 1.0}), 0.25);
  EXPECT_TRUE(low->x->inRange);
  EXPECT_FALSE(calibrationResult({1.0, 2.0}, measured({0.25, 0.5}), 0.0)->x->inRange);
}

}  // namespace
}  // namespace ocrelis::calibration

namespace ocrelis::calibration {
namespace {

// X read several times: readings within the standards' scatter say nothing; one 0.02 off
// among three, with standards that scatter by 0.0025, is said, with its distance to the mean.
TEST(CalibrationResultTest, SeveralXReadingsThatDisagreeAreSaid) {
  struct Case {
    const char* name;
    std::vector<double> readings;
    bool said;
  };
  const Case cases[] = {
      {"one reading", {0.524}, false},
      {"three readings within the noise", {0.524, 0.526, 0.522}, false},
      {"one reading 0.02 off", {0.524, 0.526, 0.546}, true},
      {"two readings far apart", {0.524, 0.600}, true},
  };
  for (const Case& c : cases) {
    // The result is built with the case's last reading as X.
    auto r = calibrationResult(kExampleC, kExampleA, c.readings.back());
    ASSERT_TRUE(r) << c.name;
    checkXReadings(*r, measured({}));
    std::vector<Absorbance> readings;
    for (double a : c.readings) readings.push_back(Absorbance::measured(a));
    checkXReadings(*r, readings);
    EXPECT_EQ(r->xReadingsDisagree, c.said) << c.name;
    const auto remarks = r->remarks();
    // A disagreement is found in the remarks by the substring "lectures de X".
    const bool inRemarks = std::any_of(remarks.begin(), remarks.end(), [](const std::string& s) {
      return s.find("lectures de X") != std::string::npos;
    });
    EXPECT_EQ(inRemarks, c.said) << c.name;
  }
  auto r = calibrationResult(kExampleC, kExampleA, 0.546);
  checkXReadings(*r, measured({0.524, 0.526, 0.546}));
  // The three readings average 0.532. The farthest one, 0.546, sits 0.014 from that mean, which is
  // the figure quoted in the remark.
  EXPECT_EQ(r->remarks().back(),
            "les 3 lectures de X ne concordent pas (jusqu'à 0.014 de leur moyenne) : relire X "
            "dans une cuve propre");
}

}  // namespace
}  // namespace ocrelis::calibration
