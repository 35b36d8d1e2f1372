#include <gtest/gtest.h>

#include <QDateTime>
#include <limits>

#include "session/LessonFixture.h"
#include "session/core/Lesson.h"

namespace ocrelis::test {
namespace {

using session::Lesson;

TEST(Lesson, ComesBackIntoAFreshStateAsItWasTaken) {
  const Lesson lesson = fullLesson();
  core::AppState state;
  state.liste_longueurs_onde = lesson.liste_longueurs_onde;
  state.longueur_onde_selection = lesson.longueur_onde_selection;
  session::applyLesson(lesson, state, true);
  Lesson again = session::lessonFromState(state);
  // What only the widgets know is the caller's.
  again.saisies = lesson.saisies;
  again.texte_concentration_cuveX = lesson.texte_concentration_cuveX;
  again.savedAtMs = lesson.savedAtMs;
  EXPECT_EQ(again, lesson);
  ASSERT_EQ(state.liste_temps_min.size(), 121u);
  EXPECT_EQ(state.liste_temps_min[1], 15 / 60.0);
}

TEST(Lesson, WithoutItsSpectrumTheRunningModelKeepsItsWavelengthsAndNoSpectrum) {
  core::AppState state;
  state.liste_longueurs_onde = {450, 500, 550, 570, 600, 650};
  const Lesson lesson = fullLesson();
  EXPECT_FALSE(session::sameModel(lesson, state.liste_longueurs_onde));
  session::applyLesson(lesson, state, false);
  EXPECT_TRUE(state.liste_absorbances_spectre.empty());
  EXPECT_EQ(state.liste_longueurs_onde.size(), 6u);
  EXPECT_EQ(state.liste_absorbances.size(), 4u);
  EXPECT_EQ(state.liste_absorbance_cinetique.size(), 121u);
}

struct Offer {
  const char* name;
  void (*shape)(Lesson&);
  const char* parts;  // between the brackets
  const char* wavelength;
};

class OfferText : public testing::TestWithParam<Offer> {};

TEST_P(OfferText, NamesThePartsPresentAndTheWavelength) {
  Lesson lesson = fullLesson();
  GetParam().shape(lesson);
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(lesson.savedAtMs).toLocalTime();
  const QString expected =
      QStringLiteral(
          "Une séance interrompue le %1 à %2 contient des mesures (%3)%4.\n"
          "Voulez-vous les reprendre ?")
          .arg(at.toString(QStringLiteral("dd/MM/yyyy")), at.toString(QStringLiteral("HH:mm")),
               QString::fromUtf8(GetParam().parts), QString::fromUtf8(GetParam().wavelength));
  EXPECT_EQ(session::offerText(lesson), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lesson, OfferText,
    testing::Values(Offer{"Everything", [](Lesson&) {},
                          "spectre, 5 étalons, 3 mesures de X, 121 points de cinétique",
                          " à 630 nm"},
                    Offer{"OneOfEachWithoutWavelength",
                          [](Lesson& l) {
                            l.liste_absorbances_spectre.clear();
                            l.longueur_onde_selection.clear();
                            l.absorbances = {core::Absorbance::measured(0.2)};
                            l.liste_valeur_abs_cuveX.resize(1);
                            l.liste_valeur_concentration_cuveX.resize(1);
                            l.liste_temps.resize(1);
                            l.liste_absorbance_cinetique.resize(1);
                          },
                          "1 étalon, 1 mesure de X, 1 point de cinétique", ""},
                    Offer{"AnXNotYetInTheHistory",
                          [](Lesson& l) {
                            l.liste_absorbances_spectre.clear();
                            l.absorbances = {};
                            l.liste_valeur_abs_cuveX.clear();
                            l.liste_valeur_concentration_cuveX.clear();
                            l.liste_temps.clear();
                            l.liste_absorbance_cinetique.clear();
                          },
                          "1 mesure de X", " à 630 nm"}),
    [](const testing::TestParamInfo<Offer>& p) { return std::string(p.param.name); });

TEST(Lesson, AnOfferWithADateNoCalendarHoldsSaysTheDateIsUnknown) {
  for (const qint64 ms : {std::numeric_limits<qint64>::max(), qint64(1e18), qint64(-1)}) {
    Lesson lesson = fullLesson();
    lesson.savedAtMs = ms;
    EXPECT_EQ(session::savedAtText(lesson), QString()) << ms;
    EXPECT_TRUE(session::offerText(lesson).startsWith(
        QStringLiteral("Une séance interrompue à une date inconnue contient des mesures (")))
        << ms;
  }
}

TEST(Lesson, TypedConcentrationsAloneAreNoMeasurement) {
  Lesson lesson;
  lesson.saisies[0] = "0.1";
  lesson.concentrations[0] = 0.1;
  EXPECT_FALSE(session::contentsOf(lesson).any());
  EXPECT_TRUE(session::contentsOf(fullLesson()).any());
}

}  // namespace
}  // namespace ocrelis::test
