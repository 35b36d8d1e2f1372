/*
 * Checks parseConcentration, which turns a text into an optional double. It accepts plain decimal
 * forms with an optional sign, point and exponent, including surrounding blanks. It refuses
 * commas, units, several numbers, hexadecimal, infinities, NaN, non-ASCII digits and magnitudes
 * beyond a double. Underflow still yields zero, while overflow is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "calibration/core/ConcentrationSyntax.h"

namespace ocrelis::calibration {
namespace {

// Pairs an accepted text with the value it must parse to.
struct Accepted {
  const char* text;
  double value;
};

TEST(ConcentrationSyntax, AcceptsDecimalNumbersWithOptionalSignPointAndExponent) {
  const Accepted cases[] = {
      {"0.0025", 0.0025},
      {"2.5e-3", 0.0025},
      {"2.5E-3", 0.0025},
      {"+4", 4.0},
      {"-1", -1.0},
      {"0", 0.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1E+3", 1000.0},
      {"-.5e1", -5.0},
      {"007", 7.0},
      {"  0.0025", 0.0025},
      {"2.5e-3  ", 0.0025},
      {"\t+4 ", 4.0},
      {" .5\t", 0.5},
      {"\xC2\xA0"
       "0.5\xE2\x80\xAF",
       0.5},
      {"1e-400", 0.0},  // below the smallest double: zero, still a number
      {"-1e-99999999999999999999", 0.0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
  };
  // The text is streamed with each failure so the failing case is named.
  for (const Accepted& c : cases) {
    const auto value = parseConcentration(c.text);
    ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(*value, c.value) << '"' << c.text << '"';
  }
}

TEST(ConcentrationSyntax, KeepsTheSignOfZero) {
  // "-0" yields negative zero, which signbit tells apart from "0".
  EXPECT_TRUE(std::signbit(*parseConcentration("-0")));
  EXPECT_FALSE(std::signbit(*parseConcentration("0")));
}

TEST(ConcentrationSyntax, RefusesCommasUnitsTwoNumbersLettersBlanksAndNonFiniteForms) {
  const char* const cases[] = {
      "0,0025",
      "2.5 mol",
      "2,5e-3",
      "abc",
      "   ",
      "",
      "1 2",
      "1.2.3",
      ".",
      "+",
      "-",
      "e3",
      "1e",
      "1e+",
      "1.5e2.5",
      "--1",
      "+-1",
      "1-",
      "5 .",
      "1e3x",
      // forms a general-purpose reader takes, refused on purpose
      "inf",
      "-inf",
      "Infinity",
      "nan",
      "NaN",
      "1e999",
      "-1e999",
      "1e99999999999999999999",
      "0x10",
      "0X1p3",
      "1_000",
      "\xD9\xA1\xD9\xA2" /* Arabic-Indic 12 */,
      "\xEF\xBC\x91" /* fullwidth 1 */,
      "1\xC2\xA0"
      "2",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(parseConcentration(text).has_value()) << '"' << text << '"';
  }
  // A string built with an explicit length of 3 holds an embedded NUL, which must not end the text
  // early and let "1" pass.
  EXPECT_FALSE(parseConcentration(std::string("1\0"
                                              "2",
                                              3))
                   .has_value());
  // A 401-digit integer exceeds a double's range and is refused, like 1e999.
  EXPECT_FALSE(parseConcentration("1" + std::string(400, '0')).has_value());
}

}  // namespace
}  // namespace ocrelis::calibration
