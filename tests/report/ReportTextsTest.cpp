/*
 * Unit tests for the report's text helpers: decimal commas in numbers, the instrument's model line
 * from its wavelengths, and the per-section texts built from an AppState lesson.
 */
#include <gtest/gtest.h>

#include "core/AppState.h"
#include "report/core/ReportTexts.h"
#include "support/LessonEdit.h"

namespace ocrelis::report {
namespace {

struct CommaCase {
  const char* in;
  const char* out;
};

// Parametrised over pairs of input and expected output.
class DecimalCommas : public ::testing::TestWithParam<CommaCase> {};

TEST_P(DecimalCommas, ReplacesOnlyThePointsBetweenDigits) {
  EXPECT_EQ(decimalCommas(GetParam().in), GetParam().out);
}

// A point becomes a comma only with a digit on each side: "5." and ".5" stay as they are, a
// sentence's full stop stays, and in "1.2." only the first point changes.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalCommas,
    ::testing::Values(CommaCase{"k = (9.850 ± 0.046)·10⁴ L/mol (U = 2u)",
                                "k = (9,850 ± 0,046)·10⁴ L/mol (U = 2u)"},
                      CommaCase{"R² = 0.99998", "R² = 0,99998"},
                      CommaCase{"vérifier le zéro.", "vérifier le zéro."},
                      CommaCase{"1.5e-07", "1,5e-07"}, CommaCase{"5.", "5."}, CommaCase{".5", ".5"},
                      CommaCase{"A = 1.2. Fin", "A = 1,2. Fin"}, CommaCase{"", ""},
                      CommaCase{"t½ = 2 min 46 s", "t½ = 2 min 46 s"}),
    [](const ::testing::TestParamInfo<CommaCase>& p) { return "case" + std::to_string(p.index); });

TEST(InstrumentModelText, NamesTheSensorByItsWavelengths) {
  // The model follows from the list of wavelengths; the count and the range come from the list
  // itself.
  EXPECT_EQ(instrumentModelText({415, 445, 480, 515, 555, 590, 630, 680}),
            "AS7341 (8 longueurs d'onde, 415 à 680 nm)");
  EXPECT_EQ(instrumentModelText({450, 500, 550, 570, 600, 650}),
            "AS7262 (6 longueurs d'onde, 450 à 650 nm)");
  // No wavelengths give no model text.
  EXPECT_EQ(instrumentModelText({}), "");
}

TEST(LessonTexts, WritesWhatExistsWithDecimalCommas) {
  core::AppState state;
  // A fresh state has nothing to report.
  EXPECT_TRUE(lessonTexts(state).empty());
  test::editLesson(state, [](core::Lesson& l) {
    l.liste_longueurs_onde = {450, 500, 550, 570, 600, 650};
    l.liste_absorbances_spectre = {
        core::Absorbance::measured(0.312), core::Absorbance::zeroed(),
        core::Absorbance::measured(0.874), core::Absorbance::measured(1.2),
        core::Absorbance::measured(0.061), core::Absorbance::measured(0.5)};
    // Only cuvettes 2 and 5 are filled, at indices 1 and 4.
    l.concentrations[1] = 0.002;
    l.absorbances[1] = core::Absorbance::measured(0.2);
    l.concentrations[4] = 0.005;
    l.absorbances[4] = core::Absorbance::measured(0.52);
    l.liste_concentrations = {0.002, 0.005};
    l.liste_absorbances = {core::Absorbance::measured(0.2), core::Absorbance::measured(0.52)};
    l.valeur_abs_cuveX = core::Absorbance::measured(0.3);
    l.liste_valeur_abs_cuveX = {core::Absorbance::measured(0.3)};
    l.liste_valeur_concentration_cuveX = {0.003};
  });
  const LessonTexts texts = lessonTexts(state);
  ASSERT_TRUE(texts.spectrum);
  ASSERT_EQ(texts.spectrum->table.rows.size(), 6u);
  EXPECT_EQ(texts.spectrum->table.rows[0], (std::vector<std::string>{"450", "0,312"}));
  EXPECT_EQ(texts.spectrum->table.rows[1], (std::vector<std::string>{"500", "0,000"}));
  ASSERT_TRUE(texts.calibration);
  // Cuvettes 2 and 5, then X.
  ASSERT_EQ(texts.calibration->standards.rows.size(), 3u);
  EXPECT_EQ(texts.calibration->standards.rows[0][0], "2");
  EXPECT_EQ(texts.calibration->standards.rows[2][0], "X");
  // The X row's third column is its absorbance, with three decimals and a comma.
  EXPECT_EQ(texts.calibration->standards.rows[2][2], "0,300");
  ASSERT_FALSE(texts.calibration->lines.empty());
  // Result lines must use commas too: no line may contain a point.
  for (const ResultLine& line : texts.calibration->lines)
    EXPECT_EQ(line.text.find_first_of('.'), std::string::npos) << line.text;
  // No kinetics was recorded, so that section is absent.
  EXPECT_FALSE(texts.kinetics);
}

}  // namespace
}  // namespace ocrelis::report
