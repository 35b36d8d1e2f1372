/*
 * Checks the lesson model's notices and its derived lists. Every listed operation, started from a
 * model holding model A's wavelengths, must send exactly one notice and leave a lesson that breaks
 * no rule. The concentration-absorbance pairs change only on validation, the X text form follows
 * the last operation on X, a lesson breaking a rule is refused without any change or notice, and
 * the minutes are derived from the time stamps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/LessonModel.h"
#include "core/LessonRules.h"
#include "core/ModelWavelengths.h"

namespace ocrelis::core {
namespace {

// Counts the model's notices: every operation announces exactly one change.
struct Notices {
  explicit Notices(LessonModel& model) {
    // Each notice from the model increments `count`.
    model.listen([this] { ++count; });
  }
  int count = 0;
};

struct Operation {
  const char* name;
  std::function<void(LessonModel&)> run;
};

class EveryOperation : public testing::TestWithParam<Operation> {};

TEST_P(EveryOperation, AnnouncesOneChange) {
  LessonModel model;
  (void)model.setModel(wavelengthsOfModelA());
  // The listener is attached after `setModel`, so only the tested operation's notices are counted.
  Notices notices(model);
  GetParam().run(model);
  EXPECT_EQ(notices.count, 1);
  // The message dereferences the broken rule, and it is built only when the expectation fails,
  // that is, when a rule is broken.
  EXPECT_FALSE(brokenRule(model.lesson())) << ruleReason(*brokenRule(model.lesson()));
}

// Each instance is named after its operation.
INSTANTIATE_TEST_SUITE_P(
    LessonModel, EveryOperation,
    testing::Values(
        Operation{"SetModel", [](LessonModel& m) { (void)m.setModel(wavelengthsOfModelB()); }},
        Operation{"SelectWavelength", [](LessonModel& m) { m.selectWavelength("630 nm"); }},
        Operation{"MeasureSpectrum",
                  [](LessonModel& m) {
                    m.measureSpectrum(std::vector<Absorbance>(8, Absorbance::measured(0.2)));
                  }},
        Operation{"SelectUnit", [](LessonModel& m) { m.selectUnit("g/L"); }},
        Operation{"TypeEntry", [](LessonModel& m) { m.typeEntry(2, "0,5"); }},
        Operation{"SetConcentration", [](LessonModel& m) { m.setConcentration(2, 0.5); }},
        Operation{"EraseStandard", [](LessonModel& m) { m.eraseStandard(2); }},
        Operation{"MeasureStandard",
                  [](LessonModel& m) { m.measureStandard(2, Absorbance::zeroed()); }},
        Operation{"ValidateTable", [](LessonModel& m) { m.validateTable(); }},
        Operation{"ClearTable", [](LessonModel& m) { m.clearTable(); }},
        Operation{"MeasureX", [](LessonModel& m) { m.measureX(Absorbance::measured(0.3)); }},
        Operation{"ReadX", [](LessonModel& m) { m.readX(0.25); }},
        Operation{"DeleteLastX", [](LessonModel& m) { m.deleteLastX(); }},
        Operation{"TypeSetting",
                  [](LessonModel& m) { m.typeSetting(LessonModel::Setting::Intervalle, "15"); }},
        Operation{"StartKinetics", [](LessonModel& m) { m.startKinetics(5, 10, 20); }},
        Operation{"AppendKineticPoint",
                  [](LessonModel& m) { m.appendKineticPoint(5, Absorbance::measured(0.9)); }},
        Operation{"Take", [](LessonModel& m) { ASSERT_TRUE(m.take(Lesson{})); }},
        Operation{"Replace", [](LessonModel& m) { ASSERT_TRUE(m.replace(Lesson{})); }}),
    [](const testing::TestParamInfo<Operation>& p) { return std::string(p.param.name); });

TEST(LessonModel, ThePairsChangeOnlyWhenTheTableIsValidated) {
  LessonModel model;
  model.setConcentration(0, 0.1);
  model.measureStandard(0, Absorbance::measured(0.2));
  // Index 1 has a concentration but no absorbance, so the validation below yields only the pair of
  // index 0.
  model.setConcentration(1, 0.2);  // no absorbance: no pair
  EXPECT_TRUE(model.liste_concentrations.empty());
  model.validateTable();
  EXPECT_EQ(model.liste_concentrations, std::vector<double>{0.1});
  // A validation that fails leaves them as the last successful one did.
  model.measureStandard(1, Absorbance::measured(0.4));
  model.setConcentration(0, 0.3);
  EXPECT_EQ(model.liste_concentrations, std::vector<double>{0.1});
  model.validateTable();
  // After validating again, the pairs follow the cuvette order: index 0 with 0.3 and index 1 with
  // 0.2, which has now been measured at 0.4.
  EXPECT_EQ(model.liste_concentrations, (std::vector<double>{0.3, 0.2}));
  ASSERT_EQ(model.liste_absorbances.size(), 2u);
  EXPECT_EQ(model.liste_absorbances[1].value(), 0.4);
}

TEST(LessonModel, TheXTextFormRecordsTheLastOperationOfX) {
  LessonModel model;
  model.measureX(Absorbance::measured(0.3));
  EXPECT_EQ(model.texte_concentration_cuveX, XConcentrationText::Blank);
  model.readX(0.25);  // the drawing reads X off the model: one decimal, into the history
  EXPECT_EQ(model.texte_concentration_cuveX, XConcentrationText::OneDecimal);
  model.measureX(Absorbance::measured(0.5));
  model.readX(0.4);
  ASSERT_EQ(model.liste_valeur_concentration_cuveX, (std::vector<double>{0.25, 0.4}));
  // Removes the X read as 0.4 and restores the earlier 0.25 and 0.3.
  model.deleteLastX();  // the one before, with two decimals
  EXPECT_EQ(model.texte_concentration_cuveX, XConcentrationText::TwoDecimals);
  EXPECT_EQ(model.valeur_concentration_cuveX, 0.25);
  EXPECT_EQ(model.valeur_abs_cuveX.value(), 0.3);
  model.readX(std::nullopt);  // no slope: nothing shown
  EXPECT_EQ(model.texte_concentration_cuveX, XConcentrationText::Blank);
  EXPECT_EQ(model.valeur_concentration_cuveX, kNoValue);
  EXPECT_EQ(model.liste_valeur_abs_cuveX.size(), 1u);
  // Deleting the last remaining X leaves no absorbance.
  model.deleteLastX();
  EXPECT_EQ(model.texte_concentration_cuveX, XConcentrationText::Blank);
  EXPECT_EQ(model.valeur_abs_cuveX.value(), kNoValue);
}

TEST(LessonModel, ALessonThatBreaksARuleIsNotTakenAndChangesNothing) {
  LessonModel model;
  model.selectUnit("g/L");
  Notices notices(model);
  Lesson broken;
  // Time stamps that go backwards break a rule.
  broken.liste_temps = {0, 20, 10};
  broken.liste_absorbance_cinetique.assign(3, Absorbance::measured(0.5));
  EXPECT_FALSE(model.take(broken));
  EXPECT_FALSE(model.replace(broken));
  // The refused lesson leaves the unit set before it and sends no notice.
  EXPECT_EQ(model.unite, "g/L");
  EXPECT_EQ(notices.count, 0);
}

TEST(LessonModel, TheMinutesFollowTheTimeStamps) {
  LessonModel model;
  model.startKinetics(5, 10, 20);
  model.appendKineticPoint(5, Absorbance::measured(0.9));
  model.appendKineticPoint(15, Absorbance::measured(0.8));
  // Minutes are seconds divided by 60: 15 s gives 0.25.
  EXPECT_EQ(model.liste_temps_min, (std::vector<double>{5 / 60.0, 15 / 60.0}));
  Lesson lesson = model.lesson();
  lesson.liste_temps = {0, 30};
  ASSERT_TRUE(model.take(lesson));
  // Taking a lesson recomputes the minutes from its own stamps: 30 s gives 0.5.
  EXPECT_EQ(model.liste_temps_min, (std::vector<double>{0.0, 0.5}));
  model.startKinetics(0, 5, 5);
  // Starting kinetics again clears the minutes.
  EXPECT_TRUE(model.liste_temps_min.empty());
}

}  // namespace
}  // namespace ocrelis::core
