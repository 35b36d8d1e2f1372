#include <gtest/gtest.h>

#include <limits>

#include "calibration/core/LawPlot.h"
#include "calibration/core/ProportionalModel.h"
#include "core/NumberTexts.h"

namespace ocrelis::calibration {
namespace {

using core::Absorbance;

std::vector<Absorbance> measured(std::initializer_list<double> values) {
  std::vector<Absorbance> out;
  for (double v : values) out.push_back(Absorbance::measured(v));
  return out;
}

TEST(ProportionalModelTest, TheSlopeIsOneDivisionOfSumsInCuvetteOrder) {
  struct Row {
    std::vector<double> c;
    std::vector<double> a;
    double k;
  };
  const Row rows[] = {
      {{0.1}, {0.25}, 2.4999999999999996},
      {{0.1, 0.2}, {0.2, 0.41}, 2.0399999999999996},
      {{0.001, 0.002}, {0.25, 0.52}, 258.00000000000006},
      {{0.0, 0.5}, {0.3, 1.0}, 2.0},  // a zero concentration weighs nothing
      {{-1.0}, {0.5}, -0.5},
      {{1.0, 2.0}, {0.0, 0.0}, 0.0},
  };
  for (const Row& r : rows) {
    std::vector<Absorbance> a;
    for (double v : r.a) a.push_back(Absorbance::measured(v));
    const auto k = slope(r.c, a);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(*k, r.k);  // to the last bit
  }
}

TEST(ProportionalModelTest, KTextsEquationsAndXVariantsFollowTheTables) {
  struct Row {
    double k;
    const char* text;
  };
  const Row rows[] = {
      {2.5, "2.500"},
      {5.1234, "5.125"},
      {3.14159, "3.141"},
      {9.999, "10.000"},
      {1, "1.000"},
      {10, "1.e+1"},
      {0.5, "5.e-1"},
      {0.0123456, "1.235e-2"},
      {0.99996, "1.e+0"},
      {2.4999999999999996, "2.500"},
      {2.0399999999999996, "2.039"},  // half precision 2.0390625, not 2.040
      {258.00000000000006, "2.580e+2"},
      {0.0, "0.e+0"},
      {-2.5, "-2.5e+0"},
      {-0.0, "0.e+0"},
  };
  for (const Row& r : rows) EXPECT_EQ(kText(r.k), r.text) << r.k;

  EXPECT_EQ(equationText(5.1234), "A = 5.125 x C");
  EXPECT_EQ(equationText(2.4999999999999996), "A = 2.500 x C");
  EXPECT_EQ(enlargedEquationText(2.5), "A = 2.500 x C ");
  EXPECT_EQ(equationText(std::nullopt), "k indéfini");
  EXPECT_EQ(enlargedEquationText(std::nullopt), "k indéfini");

  struct XRow {
    double c;
    const char* one;
    const char* two;
  };
  const XRow xs[] = {
      {2.345, "2.3", "2.35"},        {7.891, "7.9", "7.89"},          {3, "3.0", "3.00"},
      {12.345, "1.2e+1", "1.23e+1"}, {0.004321, "4.3e-3", "4.32e-3"}, {1, "1.e+0", "1.e+0"},
      {10, "1.e+1", "1.e+1"},        {0.24, "2.4e-1", "2.4e-1"},      {0.0, "0.e+0", "0.e+0"},
      {-3, "-3.e+0", "-3.e+0"},
  };
  for (const XRow& x : xs) {
    EXPECT_EQ(xConcentrationOneDecimal(x.c), x.one) << x.c;
    EXPECT_EQ(xConcentrationTwoDecimals(x.c), x.two) << x.c;
  }
  // A_X = 0.6 read off k = 2.5
  const auto cx = concentrationX(0.6, 2.5);
  ASSERT_TRUE(cx.has_value());
  EXPECT_EQ(xConcentrationOneDecimal(*cx), "2.4e-1");
  EXPECT_EQ(xConcentrationTwoDecimals(*cx), "2.4e-1");
  EXPECT_EQ(concentrationX(0.0, 2.5), 0.0);
}

TEST(ProportionalModelTest, HoverTextsWriteFixedInsideOneToTenAndScientificOutside) {
  struct Row {
    double c;
    double a;
    const char* unit;
    const char* text;
  };
  const Row rows[] = {
      {2.5, 0.3, "mol/L", "A = 0.300\nC = 2.50 mol/L"},
      {0.0025, 0.3, "mol/L", "A = 0.300\nC = 2.50e-03 mol/L"},
      {1, 0.5, "g/L", "A = 0.500\nC = 1.00e+00 g/L"},
      {10, 1.2345, "mg/L", "A = 1.234\nC = 1.00e+01 mg/L"},
      {0, 0, "mmol/L", "A = 0.000\nC = 0.00e+00 mmol/L"},
  };
  for (const Row& r : rows) EXPECT_EQ(hoverText(r.c, r.a, r.unit), r.text) << r.c;
}

TEST(ProportionalModelTest, UndefinedSlopeAndUndefinedXConcentration) {
  // every concentration 0: S_CC = 0
  EXPECT_FALSE(slope({0.0, 0.0}, measured({0.2, 0.4})).has_value());
  EXPECT_FALSE(slope({}, {}).has_value());
  // sums that overflow give no infinite or not-a-number slope
  EXPECT_FALSE(slope({1e200, 1e200}, measured({0.5, 0.6})).has_value());
  // k = 0 (absorbances all 0), or no k: no X concentration
  EXPECT_FALSE(concentrationX(0.5, 0.0).has_value());
  EXPECT_FALSE(concentrationX(0.5, std::nullopt).has_value());
  EXPECT_FALSE(concentrationX(0.5, 1e-320).has_value());
}

TEST(LawPlotTest, AxisRangesShowThePointsEvenWhereTheRuleGivesNoRange) {
  struct Row {
    std::vector<double> values;
    AxisRange range;
  };
  const Row rows[] = {
      {{0.1, 0.5, 0.25}, {0.0, 0.6}}, {{0.0}, {0.0, 1.0}},          // empty range
      {{0.0, 0.0}, {0.0, 1.0}},       {{-2.0, -1.0}, {-2.4, 0.0}},  // negative side, never reversed
      {{-1.0, 0.0}, {-1.2, 0.0}},     {{1.7e308}, {0.0, 1.7e308}},  // 1.2 x would overflow
  };
  for (const Row& r : rows) {
    const AxisRange got = axisRange(r.values);
    EXPECT_DOUBLE_EQ(got.lower, r.range.lower);
    EXPECT_DOUBLE_EQ(got.upper, r.range.upper);
    EXPECT_LT(got.lower, got.upper);
  }
}

TEST(LawPlotTest, PlansThePointsTheModelLineAndTheEquationOrKIndefini) {
  const LawPlot plain = planLawPlot({0.2, 0.1}, measured({0.5, 0.25}), false, false);
  EXPECT_EQ(plain.points, (std::vector<DataPoint>{{0.2, 0.5}, {0.1, 0.25}}));
  EXPECT_EQ(plain.concentrationRange, (AxisRange{0.0, 1.2 * 0.2}));
  EXPECT_EQ(plain.absorbanceRange, (AxisRange{0.0, 1.2 * 0.5}));
  EXPECT_TRUE(plain.modelLine.empty());
  EXPECT_EQ(plain.equation, "");

  const LawPlot model = planLawPlot({0.2, 0.1}, measured({0.5, 0.25}), true, false);
  ASSERT_TRUE(model.k.has_value());
  EXPECT_EQ(model.equation, "A = 2.500 x C");
  // the origin first, then the pairs in cuvette order
  EXPECT_EQ(model.modelLine,
            (std::vector<DataPoint>{{0, 0}, {0.2, *model.k * 0.2}, {0.1, *model.k * 0.1}}));
  EXPECT_EQ(planLawPlot({0.1}, measured({0.25}), true, true).equation, "A = 2.500 x C ");

  for (bool enlarged : {false, true}) {
    const LawPlot undefined = planLawPlot({0.0, 0.0}, measured({0.2, 0.3}), true, enlarged);
    EXPECT_FALSE(undefined.k.has_value());
    EXPECT_TRUE(undefined.modelLine.empty());
    EXPECT_EQ(undefined.equation, "k indéfini");
    EXPECT_EQ(undefined.points.size(), 2u);
    EXPECT_EQ(undefined.concentrationRange, (AxisRange{0.0, 1.0}));
  }
}

}  // namespace
}  // namespace ocrelis::calibration
