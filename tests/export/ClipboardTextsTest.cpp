#include <gtest/gtest.h>

#include "core/Absorbance.h"
#include "export/core/ClipboardTexts.h"

namespace ocrelis::export_ {
namespace {

using core::Absorbance;

struct FieldCase {
  const char* held;
  Absorbance value;  // a zeroed one is the whole number 0
  const char* field;
};

// Every value of the clipboard field table, written as the absorbance column of a one-point
// kinetics text so that the comma replacement is part of what is checked.
TEST(ClipboardTexts, WriteEveryKindOfHeldValueAsItsField) {
  const FieldCase cases[] = {
      {"integer 0", Absorbance::zeroed(), "0"},
      {"double 0.0", Absorbance::measured(0.0), "0,0"},
      {"double 0.523", Absorbance::measured(0.523), "0,523"},
      {"double 2.0", Absorbance::measured(2.0), "2,0"},
      {"double 0.0025", Absorbance::measured(0.0025), "0,0025"},
      {"double 0.0001", Absorbance::measured(0.0001), "0,0001"},
      {"double 0.00005", Absorbance::measured(0.00005), "5e-05"},
      {"double 0.000025", Absorbance::measured(0.000025), "2,5e-05"},
      {"double 1.5e-7", Absorbance::measured(1.5e-7), "1,5e-07"},
      {"double 1e15", Absorbance::measured(1e15), "1000000000000000,0"},
      {"double 1e16", Absorbance::measured(1e16), "1e+16"},
      {"double 1.25e22", Absorbance::measured(1.25e22), "1,25e+22"},
      {"double 1e-100", Absorbance::measured(1e-100), "1e-100"},
      {"double -0.5", Absorbance::measured(-0.5), "-0,5"},
      {"double 0.1 + 0.2", Absorbance::measured(0.1 + 0.2), "0,30000000000000004"},
      {"double 123456.789", Absorbance::measured(123456.789), "123456,789"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kineticsClipboardText({415}, {c.value}), std::string("t\tA\n415\t") + c.field + "\n")
        << c.held;
  }
}

TEST(ClipboardTexts, SpectrumOfTheSixWavelengthModel) {
  const std::vector<int> wavelengths = {450, 500, 550, 570, 600, 650};
  const std::vector<Absorbance> absorbances = {
      Absorbance::measured(0.312), Absorbance::zeroed(),        Absorbance::measured(0.874),
      Absorbance::measured(1.2),   Absorbance::measured(0.061), Absorbance::measured(0.5)};
  EXPECT_EQ(spectrumClipboardText(wavelengths, absorbances),
            "lambda\tA\n450\t0,312\n500\t0\n550\t0,874\n570\t1,2\n600\t0,061\n650\t0,5\n");
}

TEST(ClipboardTexts, CalibrationPairsWriteTypedWholeNumbersAsDoubles) {
  EXPECT_EQ(calibrationClipboardText(
                {2.0, 2.5e-3, 0.00005},
                {Absorbance::measured(0.25), Absorbance::zeroed(), Absorbance::measured(1.0)}),
            "c\tA\n2,0\t0,25\n0,0025\t0\n5e-05\t1,0\n");
}

TEST(ClipboardTexts, KineticsUsesWholeSecondsAndMayHaveNoPoint) {
  EXPECT_EQ(kineticsClipboardText({}, {}), "t\tA\n");
  EXPECT_EQ(kineticsClipboardText({0, 10, 1200}, {Absorbance::zeroed(), Absorbance::measured(0.0),
                                                  Absorbance::measured(0.75)}),
            "t\tA\n0\t0\n10\t0,0\n1200\t0,75\n");
}

TEST(ClipboardTexts, HaveNoCarriageReturn) {
  const std::string text =
      spectrumClipboardText({415, 445}, {Absorbance::measured(0.1), Absorbance::measured(0.2)});
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace ocrelis::export_
