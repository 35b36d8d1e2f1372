#include <QAction>
#include <QPushButton>
#include <QTest>

#include "calibration/ModelFixture.h"
#include "ui/Canvas.h"

namespace ocrelis::test {
namespace {

class CuvetteXTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    standard(0, 0.1, 0.25);
    standard(1, 0.2, 0.5);  // k = 2.4999999999999996
    ASSERT_TRUE(validate());
  }
  // The pop-up menu's entries after a right-button press on the X button.
  QStringList menuEntries() {
    if (x().menu()) x().menu()->hide();
    QTest::mousePress(x().button(), Qt::RightButton);
    QStringList entries;
    if (x().menu() && x().menu()->isVisible())
      for (QAction* a : x().menu()->actions()) entries << a->text();
    return entries;
  }
  void chooseDeletion() {
    ASSERT_EQ(menuEntries().size(), 1);
    x().menu()->actions().front()->trigger();
  }
  void redraw() { ASSERT_TRUE(graph().afficher_graphique_loi()); }
};

TEST_F(CuvetteXTest, TheXColumnHasItsBandsButtonAndTexts) {
  ui::Canvas* column = x().canvas();
  EXPECT_EQ(column->objectName(), "canvas_tableauX");
  EXPECT_EQ(column->size(), QSize(94, 134));  // 90 x 130 inside a 2-px border
  EXPECT_EQ(x().button()->objectName(), "btn_cuveX");
  EXPECT_EQ(posIn(x().button(), column), QPoint(32, 7));
  EXPECT_TRUE(x().button()->isVisible());
  EXPECT_EQ(xConcentration(), "");
  EXPECT_EQ(xAbsorbance(), "");
  EXPECT_EQ(column->itemsTagged("affichage_concentration_cuveX").size(), 1);
  EXPECT_EQ(column->itemsTagged("affichage_abs_cuveX").size(), 1);
  EXPECT_TRUE(menuEntries().isEmpty());  // no history, no menu
}

TEST_F(CuvetteXTest, MeasuredWithTheModelHiddenXIsReadAndRecordedWhenTheModelComesOn) {
  measureX("600");
  EXPECT_EQ(m_port->written(), "absorbance");
  // buttons enabled again after the measurement, the graph buttons too (pairs exist)
  EXPECT_TRUE(lawEnabled(calibration::LawScreen::Retour));
  EXPECT_TRUE(lawEnabled(calibration::LawScreen::Graphique));
  EXPECT_EQ(xAbsorbance(), "0.600");
  EXPECT_EQ(xConcentration(), "");
  EXPECT_TRUE(state().liste_valeur_abs_cuveX.empty());
  EXPECT_FALSE(state().affichage_graphique_loi);  // not drawn

  graph().modelisation();
  EXPECT_EQ(xConcentration(), "2.4e-1");
  EXPECT_DOUBLE_EQ(state().valeur_concentration_cuveX, 0.24);
  ASSERT_EQ(state().liste_valeur_abs_cuveX.size(), 1u);
  EXPECT_EQ(state().liste_valeur_abs_cuveX[0], core::Absorbance::measured(0.6));
  EXPECT_EQ(figure().plottableCount(), 4);
}

TEST_F(CuvetteXTest, WithTheModelShownEveryDrawingRecordsXUntilADeletion) {
  graph().modelisation();
  measureX("300");
  // model off and on again: one entry at once
  EXPECT_EQ(state().afficher_modelisation, true);
  EXPECT_EQ(modelCaption(), calibration::LawScreen::kMasquerModelisation);
  EXPECT_EQ(history().size(), 1u);
  // two unit changes redraw the graph: two more identical entries
  state().unite = "g/L";
  redraw();
  state().unite = "mg/L";
  redraw();
  const double cx = state().valeur_concentration_cuveX;
  EXPECT_DOUBLE_EQ(cx, 0.12);
  EXPECT_EQ(history(), std::vector<double>(3, cx));
  EXPECT_EQ(menuEntries(), QStringList{QString::fromUtf8("Effacer la dernière mesure (3)")});

  // the standards change: the same absorbance with a new concentration, k just under 3, so
  // C_X = 0.10000000000000002, whose rounding went down and keeps its zero
  standard(1, 0.2, 0.6);
  standard(0, 0.1, 0.3);
  redraw();
  EXPECT_DOUBLE_EQ(history().back(), 0.1);
  EXPECT_EQ(xConcentration(), "1.0e-1");

  // with the model off, deleting shows the previous entry with two decimals and the plain graph
  graph().modelisation();
  law().setGraphCaption("(unchanged)");
  law().setModelCaption("(unchanged)");
  chooseDeletion();
  EXPECT_FALSE(state().ajouter_valeur_cuveX);
  EXPECT_EQ(history().size(), 3u);
  EXPECT_EQ(xConcentration(), "1.20e-1");  // 0.12000000000000001, two digits
  EXPECT_EQ(xAbsorbance(), "0.300");
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(figure().plottableCount(), 1);
  EXPECT_EQ(graphCaption(), "(unchanged)");
  EXPECT_EQ(modelCaption(), "(unchanged)");

  // after a deletion drawings read X with one decimal but record nothing
  graph().modelisation();
  EXPECT_EQ(xConcentration(), "1.0e-1");
  EXPECT_EQ(history().size(), 3u);
  // until X is measured again
  measureX("900");
  EXPECT_TRUE(state().ajouter_valeur_cuveX);
  EXPECT_EQ(history().size(), 4u);
  EXPECT_EQ(xConcentration(), "3.0e-1");
}

TEST_F(CuvetteXTest, DeletingTheOnlyEntryBlanksBothTextsAndDrawsTheGraphWhateverItsState) {
  graph().modelisation();
  // An absorbance of 9, near the most an instrument reports (10).
  measureX("9000");  // C_X = 3.6
  EXPECT_EQ(xConcentration(), "3.6");
  graph().afficher_masquer_graphique_loi();  // hidden, model off
  ASSERT_FALSE(panelShown());
  chooseDeletion();
  EXPECT_EQ(xConcentration(), "");
  EXPECT_EQ(xAbsorbance(), "");
  EXPECT_EQ(state().valeur_abs_cuveX.value(), core::kNoValue);
  EXPECT_EQ(state().valeur_concentration_cuveX, core::kNoValue);
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(menuEntries().isEmpty());
  // deleting with nothing left still draws and keeps X empty
  x().effacer_cuveX();
  EXPECT_EQ(xAbsorbance(), "");
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(CuvetteXTest, TwoDecimalsWhenADeletionBringsBackAnEarlierEntry) {
  graph().modelisation();
  measureX("9000");  // 3.6
  measureX("5862");  // 2.3448
  ASSERT_EQ(history().size(), 2u);
  graph().modelisation();  // off
  chooseDeletion();
  EXPECT_EQ(xConcentration(), "3.60");
  EXPECT_EQ(xAbsorbance(), "9.000");
  // the graph, drawn with the model, rewrites it with one decimal and appends nothing
  graph().modelisation();
  EXPECT_EQ(xConcentration(), "3.6");
  EXPECT_EQ(history().size(), 1u);
}

TEST_F(CuvetteXTest, ClearingKeepsTheHistoryAndADeletionThenWarnsAndRestores) {
  graph().modelisation();
  measureX("300");
  redraw();
  ASSERT_EQ(history().size(), 2u);
  dialogs.answers.push_back(true);
  table().effacer_tableau();
  EXPECT_EQ(xAbsorbance(), "");
  EXPECT_EQ(history().size(), 2u);
  EXPECT_TRUE(state().ajouter_valeur_cuveX);  // kept

  EXPECT_EQ(menuEntries(), QStringList{QString::fromUtf8("Effacer la dernière mesure (2)")});
  chooseDeletion();
  EXPECT_EQ(warningCount("Attention !"), 1);
  EXPECT_EQ(xAbsorbance(), "0.300");
  EXPECT_EQ(xConcentration(), "1.20e-1");
  EXPECT_EQ(history().size(), 1u);
  EXPECT_FALSE(panelShown());
}

TEST_F(CuvetteXTest, AZeroAbsorbanceIsPresentAndReadAtTheOrigin) {
  graph().modelisation();
  measureX("-7");  // a negative reading, held as the whole number 0
  EXPECT_EQ(xAbsorbance(), "0.000");
  EXPECT_EQ(xConcentration(), "0.e+0");
  ASSERT_EQ(state().liste_valeur_abs_cuveX.size(), 1u);
  EXPECT_TRUE(state().liste_valeur_abs_cuveX[0].isZeroed());
  EXPECT_EQ(figure().plottableCount(), 4);
}

TEST_F(CuvetteXTest, XBeforeAnyStandardKeepsTheGraphButtonsDisabled) {
  emptyEntries();
  ASSERT_TRUE(validate());
  measureX("250");
  EXPECT_FALSE(lawEnabled(calibration::LawScreen::Graphique));
  EXPECT_FALSE(lawEnabled(calibration::LawScreen::Modelisation));
  EXPECT_TRUE(lawEnabled(calibration::LawScreen::Effacer));
  EXPECT_EQ(xAbsorbance(), "0.250");
  EXPECT_EQ(xConcentration(), "");
}

TEST_F(CuvetteXTest, ALostLinkDuringTheMeasurementChangesNothingOfX) {
  m_port->disconnect();
  x().clique_btn_cuveX();
  ASSERT_TRUE(awaitExchange(*m_app));
  EXPECT_EQ(m_linkLosses, 1);
  EXPECT_EQ(xAbsorbance(), "");
  EXPECT_EQ(state().valeur_abs_cuveX.value(), core::kNoValue);
}

}  // namespace
}  // namespace ocrelis::test
