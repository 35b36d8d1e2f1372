#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "core/NumberTexts.h"

namespace ocrelis::core {
namespace {

TEST(NumberTextsTest, WriteTheThreeFormsOfEveryRowOfTheTable) {
  struct Row {
    double value;
    const char* short3;
    const char* short2;
    const char* short1;
    const char* fixed2;
  };
  const Row rows[] = {
      {0.5, "5.e-1", "5.e-1", "5.e-1", "5.00e-01"},
      {0.0025, "2.5e-3", "2.5e-3", "2.5e-3", "2.50e-03"},
      {12.5, "1.25e+1", "1.25e+1", "1.2e+1", "1.25e+01"},
      {10, "1.e+1", "1.e+1", "1.e+1", "1.00e+01"},
      {0.0123456, "1.235e-2", "1.23e-2", "1.2e-2", "1.23e-02"},
      {0.0120001, "1.200e-2", "1.20e-2", "1.2e-2", "1.20e-02"},
      {0.0129996, "1.3e-2", "1.3e-2", "1.3e-2", "1.30e-02"},
      {0.99996, "1.e+0", "1.e+0", "1.e+0", "1.00e+00"},
      {-2.5, "-2.5e+0", "-2.5e+0", "-2.5e+0", "-2.50e+00"},
      // zero, also negative zero, has no sign and a point with no digit after it
      {0.0, "0.e+0", "0.e+0", "0.e+0", "0.00e+00"},
      {-0.0, "0.e+0", "0.e+0", "0.e+0", "0.00e+00"},
      // shortest digits too many: the rounding went down and left its zero
      {258.00000000000006, "2.580e+2", "2.58e+2", "2.6e+2", "2.58e+02"},
      {258, "2.58e+2", "2.58e+2", "2.6e+2", "2.58e+02"},
      // carried through the 9s into the exponent
      {9.9996, "1.e+1", "1.e+1", "1.e+1", "1.00e+01"},
      {1e-300, "1.e-300", "1.e-300", "1.e-300", "1.00e-300"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(shortScientific(r.value, 3), r.short3) << r.value;
    EXPECT_EQ(shortScientific(r.value, 2), r.short2) << r.value;
    EXPECT_EQ(shortScientific(r.value, 1), r.short1) << r.value;
    EXPECT_EQ(fixedScientific(r.value, 2), r.fixed2) << r.value;
  }
}

TEST(NumberTextsTest, FixedDecimalsRoundTheExactBinaryValueTiesToEven) {
  struct Row {
    double value;
    int places;
    const char* text;
  };
  const Row rows[] = {
      {2.25, 1, "2.2"},    // exact tie, to even
      {2.35, 1, "2.4"},    // the double lies above 2.35
      {2.345, 2, "2.35"},  // the double lies above 2.345
      {3, 2, "3.00"},     {0.0005, 3, "0.001"},      {-0.0001, 3, "0.000"},
      {-1.25, 1, "-1.2"}, {1234567.5, 0, "1234568"},
  };
  for (const Row& r : rows) EXPECT_EQ(fixedDecimals(r.value, r.places), r.text) << r.value;
}

TEST(NumberTextsTest, NonFiniteValuesGiveNoText) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double v : {inf, -inf, nan}) {
    EXPECT_EQ(fixedDecimals(v, 3), "");
    EXPECT_EQ(shortScientific(v, 3), "");
    EXPECT_EQ(fixedScientific(v, 2), "");
  }
}

TEST(NumberTextsTest, ValueAndUncertaintyShareOnePowerAndTheDecimalPlaceOfU) {
  struct Case {
    double value;
    std::optional<double> expanded;
    const char* text;
  };
  const Case cases[] = {
      {98495.86776859504, 459.799, "(9.850 ± 0.046)·10⁴"},
      {5.320020137606982e-06, 5.704059e-08, "(5.320 ± 0.057)·10⁻⁶"},
      // 10⁰ writes no power
      {2.5, 0.0312, "(2.500 ± 0.031)"},
      {2.5, 0.5, "(2.50 ± 0.50)"},
      // U rounds up into a new digit; the value is rounded where U's second digit stands
      {123.456, 0.996, "(1.235 ± 0.010)·10²"},
      // the value carries into the next power
      {99999.7, 46.0, "(1.00000 ± 0.00046)·10⁵"},
      // a value far below U takes U's power
      {3e-9, 5.7e-8, "(0.3 ± 5.7)·10⁻⁸"},
      {0.0, 5.7e-8, "(0.0 ± 5.7)·10⁻⁸"},
      {-98495.9, 459.8, "(-9.850 ± 0.046)·10⁴"},
      // without an uncertainty: four significant digits
      {98495.9, std::nullopt, "9.850·10⁴"},
      {2.4999999999999996, std::nullopt, "2.500"},
      {0.000526, std::nullopt, "5.260·10⁻⁴"},
      {99996.0, std::nullopt, "1.000·10⁵"},
  };
  for (const Case& c : cases) EXPECT_EQ(valueText(c.value, c.expanded), c.text) << c.value;
}

TEST(NumberTextsTest, FourDigitsStayFixedNearOneAndUsePowersFarFromIt) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0.12, "0.1200"},        {5.7762, "5.776"},         {1234.5, "1234"},
                        {0.0012346, "0.001235"}, {1.2346e-4, "1.235·10⁻⁴"}, {98766.0, "9.877·10⁴"}};
  for (const Case& c : cases) EXPECT_EQ(fourDigitsText(c.value), c.text) << c.value;
}

TEST(NumberTextsTest, SuperscriptsWriteEveryDigitAndTheMinus) {
  EXPECT_EQ(superscript(0), "⁰");
  EXPECT_EQ(superscript(4), "⁴");
  EXPECT_EQ(superscript(-6), "⁻⁶");
  EXPECT_EQ(superscript(-10), "⁻¹⁰");
  EXPECT_EQ(superscript(123456789), "¹²³⁴⁵⁶⁷⁸⁹");
}

TEST(NumberTextsTest, TheStandardUncertaintyStandsInThePowerOfItsValueOnTheLastDecimalOfU) {
  struct Case {
    double value;
    double u;
    const char* text;
  };
  const Case cases[] = {
      // the worked example: k = (9.850 ± 0.046)·10⁴, C_X = (5.320 ± 0.057)·10⁻⁶
      {98495.86776859504, 229.9, "0.023·10⁴"},
      {5.320020137606982e-06, 2.852e-8, "0.029·10⁻⁶"},
      {2.5, 0.0156, "0.016"},
      // U rounds up to 0.010: u stops at U's last decimal, so that U = 2u reads on the screen
      {123.456, 0.498, "0.005·10²"},
      // a value far below u takes the power of U
      {3e-9, 2.86e-8, "2.9·10⁻⁸"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(standardUncertaintyText(c.value, 2.0 * c.u, c.u), c.text) << c.value;
  EXPECT_EQ(standardUncertaintyText(2.5, std::nullopt, 0.1), "");
  EXPECT_EQ(standardUncertaintyText(2.5, 0.2, 0.0), "");
}

TEST(NumberTextsTest, AResultSaysWhatItsPlusMinusIsAndGivesUBelow) {
  EXPECT_EQ(resultWithUncertaintyLines("k", 0.12, 0.001, "min⁻¹"),
            (std::vector<std::string>{"k = (1.200 ± 0.020)·10⁻¹ min⁻¹ (U = 2u)",
                                      "u(k) = 0.010·10⁻¹ min⁻¹"}));
  EXPECT_EQ(
      resultWithUncertaintyLines("C_X", 2.5, 0.0156, "mg/L"),
      (std::vector<std::string>{"C_X = (2.500 ± 0.031) mg/L (U = 2u)", "u(C_X) = 0.016 mg/L"}));
  // without a usable u: the value alone, with four significant digits
  EXPECT_EQ(resultWithUncertaintyLines("k", 0.25, std::nullopt, "L/mol"),
            std::vector<std::string>{"k = 2.500·10⁻¹ L/mol"});
  EXPECT_EQ(resultWithUncertaintyLines("k", 0.25, 0.0, "L/mol"),
            std::vector<std::string>{"k = 2.500·10⁻¹ L/mol"});
}

}  // namespace
}  // namespace ocrelis::core
