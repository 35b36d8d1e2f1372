/*
 * Unit tests for the spectrum arithmetic: converting raw readings to absorbances, the y-axis scale
 * with its headroom, the grid of abscissas for drawing the curve, and the hover label text. Each
 * test feeds table cases straight to the function and compares results, or checks that an
 * exception is thrown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure/core/SpectrumMath.h"

namespace ocrelis::measure {
namespace {

using core::Absorbance;

TEST(SpectrumAbsorbances, DividesByAThousandAndZeroesReadingsAtOrBelowSixty) {
  struct Case {
    double reading;
    Absorbance expected;
  };
  // Zeroing covers 60 itself, negatives and 59.9. Only readings above 60 are divided by a
  // thousand, so 61 gives 0.061.
  const std::vector<Case> cases{
      {60, Absorbance::zeroed()},        {61, Absorbance::measured(0.061)},
      {0, Absorbance::zeroed()},         {-12, Absorbance::zeroed()},
      {59.9, Absorbance::zeroed()},      {523, Absorbance::measured(0.523)},
      {1500, Absorbance::measured(1.5)},
  };
  for (const Case& c : cases) {
    const auto result = spectrumAbsorbances({c.reading}, 1);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0], c.expected) << "reading " << c.reading;
  }
}

TEST(SpectrumAbsorbances, IgnoresNumbersAfterTheNth) {
  // Only the first six of seven readings are kept. The last kept is 600, giving 0.6.
  const auto result = spectrumAbsorbances({100, 200, 300, 400, 500, 600, 700}, 6);
  ASSERT_EQ(result.size(), 6u);
  EXPECT_DOUBLE_EQ(result.back().value(), 0.6);
}

TEST(SpectrumAbsorbances, RefusesAShortOrNonFiniteReply) {
  // Fewer readings than n, or a NaN among the first n, throws invalid_argument.
  EXPECT_THROW(spectrumAbsorbances({100, 200}, 3), std::invalid_argument);
  EXPECT_THROW(spectrumAbsorbances({100, NAN, 300}, 3), std::invalid_argument);
  // A bad number past the n-th does not matter.
  EXPECT_NO_THROW(spectrumAbsorbances({100, 200, INFINITY}, 2));
}

TEST(ScaleMax, IsTheLargestAbsorbanceOrPointEightBelowPointOne) {
  struct Case {
    std::vector<double> readings;
    double axisTop;
  };
  const std::vector<Case> cases{
      {{10, 60, 30, 0, 45, 60}, 0.96},  // all zeroed
      {{90, 20, 0, 0, 0, 0}, 0.96},     // 0.09 is below 0.1
      {{100, 20, 0, 0, 0, 0}, 0.12},    // 0.1 itself counts
      {{523, 610, 350, 200, 900, 1400, 80, 0}, 1.68},
  };
  for (const Case& c : cases) {
    const auto absorbances = spectrumAbsorbances(c.readings, c.readings.size());
    // For example, a maximum of 1.4 times the headroom of 1.2 gives 1.68. An empty list falls back
    // to 0.8.
    EXPECT_NEAR(kSpectrumHeadroom * scaleMax(absorbances), c.axisTop, 1e-12);
  }
  EXPECT_DOUBLE_EQ(scaleMax({}), 0.8);
}

TEST(SampleXs, CoversTheWavelengthsByTenthsStoppingBeforeTheLast) {
  struct Case {
    double first, last;
    std::size_t count;
  };
  // 415 to 680 in tenths, last excluded, is (680 − 415) × 10 = 2650 samples, ending at 679.9.
  for (const Case& c : {Case{415, 680, 2650}, Case{450, 650, 2000}}) {
    const auto xs = sampleXs(c.first, c.last);
    ASSERT_EQ(xs.size(), c.count);
    EXPECT_EQ(xs.front(), c.first);
    EXPECT_LT(xs.back(), c.last);
    EXPECT_NEAR(xs.back(), c.last - 0.1, 1e-9);
    for (std::size_t k = 0; k < xs.size(); ++k)
      ASSERT_EQ(xs[k], c.first + static_cast<double>(k) / 10.0) << "sample " << k;
  }
  // No samples when first is not below last.
  EXPECT_TRUE(sampleXs(680, 680).empty());
  EXPECT_TRUE(sampleXs(680, 415).empty());
}

TEST(SpectrumHoverText, ShowsThreeDecimalsAndTheWavelengthRoundedHalfToEven) {
  struct Case {
    double a, lambda;
    std::string expected;
  };
  // 502.5 rounds down to 502 and 503.5 up to 504, half to even. 679.9 becomes 680. The absorbance
  // is rounded to three decimals, so 0.5126 shows as 0.513.
  const std::vector<Case> cases{
      {0.523, 415, "A = 0.523\n\xCE\xBB = 415 nm"},
      {0.512, 502.5, "A = 0.512\n\xCE\xBB = 502 nm"},
      {0.512, 503.5, "A = 0.512\n\xCE\xBB = 504 nm"},
      {0.51234, 503.2, "A = 0.512\n\xCE\xBB = 503 nm"},  // between knots
      {0.5126, 502.51, "A = 0.513\n\xCE\xBB = 503 nm"},
      {1.5, 679.9, "A = 1.500\n\xCE\xBB = 680 nm"},
      {0.0, 450.0, "A = 0.000\n\xCE\xBB = 450 nm"},
  };
  for (const Case& c : cases) EXPECT_EQ(spectrumHoverText(c.a, c.lambda), c.expected);
}

}  // namespace
}  // namespace ocrelis::measure
