#include <gtest/gtest.h>

#include "core/Lesson.h"
#include "export/core/WorkbookFromState.h"

namespace ocrelis::export_ {
namespace {

using core::Absorbance;

TEST(WorkbookFromState, HasASheetForEachKindOfDataThatExists) {
  core::Lesson s;
  s.liste_longueurs_onde = {450, 500, 550, 570, 600, 650};
  s.longueur_onde_selection = "500 nm";
  EXPECT_TRUE(workbookFromState(s).empty());
  EXPECT_FALSE(hasMeasurements(s));

  s.liste_absorbances_spectre.assign(6, Absorbance::measured(0.2));
  WorkbookContent c = workbookFromState(s);
  ASSERT_TRUE(c.spectrum);
  EXPECT_EQ(c.spectrum->wavelengths, s.liste_longueurs_onde);
  EXPECT_FALSE(c.law);
  EXPECT_FALSE(c.kinetics);
  EXPECT_TRUE(hasMeasurements(s));

  s.liste_concentrations = {0.1};
  s.liste_absorbances = {Absorbance::measured(0.25)};
  s.unite = "g/L";
  s.liste_valeur_concentration_cuveX = {0.05};
  s.liste_valeur_abs_cuveX = {Absorbance::measured(0.125)};
  s.liste_temps = {0, 10};
  s.liste_absorbance_cinetique = {Absorbance::measured(0.5), Absorbance::zeroed()};
  c = workbookFromState(s);
  ASSERT_TRUE(c.law);
  EXPECT_EQ(c.law->equationText, "A = 2.500 x C");  // fitted at the moment of the export
  EXPECT_EQ(c.law->unit, "g/L");
  EXPECT_EQ(c.law->xAbsorbances, s.liste_valeur_abs_cuveX);
  ASSERT_TRUE(c.kinetics);
  EXPECT_EQ(c.kinetics->times, s.liste_temps);
  EXPECT_EQ(c.wavelengthLabel, "500 nm");
}

TEST(WorkbookFromState, KeepsAnXHistoryWithoutPairsOnlyInARescue) {
  core::Lesson s;
  s.liste_valeur_concentration_cuveX = {0.05};
  s.liste_valeur_abs_cuveX = {Absorbance::measured(0.125)};
  EXPECT_TRUE(hasMeasurements(s));
  EXPECT_FALSE(workbookFromState(s).law);
  const WorkbookContent rescue = workbookFromState(s, true);
  ASSERT_TRUE(rescue.law);
  EXPECT_EQ(rescue.law->equationText, "k indéfini");
}

TEST(WorkbookFromState, AnUndefinedSlopeWritesKIndefini) {
  core::Lesson s;
  s.liste_concentrations = {0.0, 0.0};
  s.liste_absorbances = {Absorbance::measured(0.1), Absorbance::measured(0.2)};
  EXPECT_EQ(workbookFromState(s).law->equationText, "k indéfini");
}

}  // namespace
}  // namespace ocrelis::export_
