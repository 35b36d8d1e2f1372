/*
 * Exercises the calibration table through the CalibrationTest fixture. It checks the table's
 * layout on its canvas, how typed concentrations are validated into pairs with measured
 * absorbances, how Return and replies fed to the scripted instrument port update the shared state,
 * and how clearing and unit changes reset the law screen. Tests act through fixture helpers such
 * as entry, typeReturn, measure and awaitExchange. They then read the AppState, the warnings shown
 * and the scripted dialogs' recorded calls. The last test starts its own application on a dense
 * screen to check the shifted layout.
 */
#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QPushButton>

#include "calibration/CalibrationFixture.h"
#include "calibration/CalibrationGraph.h"
#include "core/AppState.h"
#include "support/LessonEdit.h"
#include "ui/InfoBar.h"
#include "ui/MainWindow.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {
namespace {

using calibration::LawScreen;
using core::Absorbance;

// Warning expected when whole-table validation rejects a concentration; %1 is the cuvette counted
// from 1, so a bad entry(1) gives arg(2).
const QString kNamingWarning =
    "Saisie incorrecte ! | La concentration indiquée pour la cuve %1 n'est pas correcte. "
    "\nVeuillez saisir une valeur au format accepté.\n\nExemples : 0.0025 ou 2.5e-3";
// Warning expected when Return is pressed in one entry holding a refused value; unlike the
// table-wide warning it names no cuvette.
const QString kShortWarning =
    "Saisie incorrecte ! | Veuillez saisir une valeur au format accepté.\n\nExemples : 0.0025 "
    "ou 2.5e-3";

// Reduces Absorbance objects to their numbers so the pair list can be compared with a literal
// vector of doubles.
std::vector<double> values(const std::vector<Absorbance>& list) {
  std::vector<double> v;
  for (const Absorbance& a : list) v.push_back(a.value());
  return v;
}

TEST_F(CalibrationTest, TheTableCanvasCarriesTheCuvetteColoursButtonsEntriesAndUnitBox) {
  ui::Canvas* canvas = table().canvas();
  EXPECT_EQ(canvas->objectName(), "canvas_tableau");
  EXPECT_EQ(canvas->size(), QSize(850, 134));
  // Header and entry colours per cuvette; absColours differs only at index 4, where the absorbance
  // text uses a darker yellow than the header.
  const char* const colours[] = {"#970ff2", "#0070c0", "#0597f2", "#49d907",
                                 "#ffff00", "#ffae00", "#ff0000"};
  const char* const absColours[] = {"#970ff2", "#0070c0", "#0597f2", "#49d907",
                                    "#cece00", "#ffae00", "#ff0000"};
  QMap<int, QString> headerFills;
  // Header rectangles are told apart by their 45-px height and keyed by left edge, so cuvette i's
  // header is looked up at 220 + 90 i.
  for (QGraphicsItem* item : canvas->canvasScene()->items()) {
    if (auto* r = dynamic_cast<QGraphicsRectItem*>(item)) {
      if (r->rect().height() == 45) headerFills[int(r->rect().left())] = r->brush().color().name();
      if (r->rect().width() == 220) {
        EXPECT_EQ(r->brush().color().name(), "#dbdbdb");
      }
    }
  }
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    // Cuvette columns are 90 px wide from x = 220; for i = 3 the column spans 490 to 580, the
    // button sits at 520 and the entry at 493.
    EXPECT_EQ(headerFills.value(220 + 90 * i), colours[i]);
    QPushButton* button = table().cuvetteButton(i)->button();
    EXPECT_EQ(button->objectName(), QString("btn_tableau_%1").arg(i));
    EXPECT_EQ(posIn(button, canvas), QPoint(250 + 90 * i, 8));
    EXPECT_EQ(button->size(), QSize(36, 36));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // Reached by Tab only: a click leaves the focus in the entry being typed.
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
    EXPECT_TRUE(button->styleSheet().contains(colours[i], Qt::CaseInsensitive));
    QLineEdit* e = entry(i);
    EXPECT_EQ(posIn(e, canvas), QPoint(223 + 90 * i, 55));
    // The entry must end inside its own column, so with its 3-px offset its width is at most 87
    // px.
    EXPECT_LE(posIn(e, canvas).x() + e->width(), 220 + 90 * (i + 1));
    EXPECT_EQ(e->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_TRUE(e->font().bold());
    EXPECT_TRUE(e->styleSheet().contains(colours[i], Qt::CaseInsensitive));
    EXPECT_TRUE(e->text().isEmpty());
    ui::CanvasText* abs = table().absorbanceText(i);
    EXPECT_TRUE(abs->text().isEmpty());
    EXPECT_EQ(abs->colour().name(), absColours[i]);
  }
  QComboBox* unit = table().unitBox();
  EXPECT_EQ(posIn(unit, canvas), QPoint(144, 56));
  EXPECT_FALSE(unit->isEditable());
  ASSERT_EQ(unit->count(), 4);
  EXPECT_EQ(unit->itemText(0), "mol/L");
  EXPECT_EQ(unit->itemText(1), "mmol/L");
  EXPECT_EQ(unit->itemText(2), "g/L");
  EXPECT_EQ(unit->itemText(3), "mg/L");
  EXPECT_EQ(unit->currentText(), "mol/L");
  // The unit box must end before the first cuvette column at x = 220.
  EXPECT_LE(posIn(unit, canvas).x() + unit->width(), 220);
  // The X column beside it, 4 px apart, right edge on the media panel's.
  ui::Canvas* x = cal().cuvetteX().canvas();
  EXPECT_EQ(x->objectName(), "canvas_tableauX");
  EXPECT_EQ(x->size(), QSize(94, 134));
  EXPECT_EQ(posIn(x, table().frame()), QPoint(854, 0));
  EXPECT_EQ(posIn(x, window().fenetre()).x() + x->width(),
            posIn(window().medias(), window().fenetre()).x() + window().medias()->width());
}

TEST_F(CalibrationTest, ValidationStopsAtTheFirstInvalidEntryAndKeepsThePairsOfTheLastSuccess) {
  // Gives every cuvette concentration i + 1 and absorbance 0.1 (i + 1), so the first validation
  // builds seven pairs.
  for (int i = 0; i < 7; ++i) {
    entry(i)->setText(QString::number(i + 1));
    test::editLesson(
        state(), [&](core::Lesson& l) { l.absorbances[i] = Absorbance::measured(0.1 * (i + 1)); });
  }
  ASSERT_TRUE(table().valide_tableau());
  const auto pairsBefore = state().liste_concentrations;
  ASSERT_EQ(pairsBefore.size(), 7u);

  // Entry 0 is valid, entry 1 uses a decimal comma that the syntax refuses, and entries 2 and 5
  // lie beyond it; validation stops at entry 1, so only entry 0 is written back.
  entry(0)->setText("9");
  entry(1)->setText("0,5");
  entry(2)->setText("8");
  entry(5)->setText("abc");
  EXPECT_FALSE(table().valide_tableau());
  EXPECT_EQ(warnings(), QStringList{kNamingWarning.arg(2)});
  EXPECT_EQ(state().concentrations[0], 9.0);  // before the invalid one: updated
  EXPECT_EQ(state().concentrations[1], 2.0);  // the invalid one and after: kept
  EXPECT_EQ(state().concentrations[2], 3.0);
  EXPECT_EQ(state().concentrations[5], 6.0);
  // On failure the pair lists are not rebuilt, so they still hold the seven pairs of the first
  // validation.
  EXPECT_EQ(state().liste_concentrations, pairsBefore);
  EXPECT_EQ(entry(1)->text(), "0,5");  // never rewritten
  EXPECT_EQ(state().absorbances[1], Absorbance::measured(0.2));
}

TEST_F(CalibrationTest, PairsFollowTheCuvetteOrderAndAZeroConcentrationCounts) {
  test::editLesson(state(), [&](core::Lesson& l) {
    l.absorbances[1] = Absorbance::measured(0.4);
    l.absorbances[4] = Absorbance::measured(0.2);
    l.absorbances[6] = Absorbance::zeroed();
  });
  // Entries are validated out of order, yet pairs follow cuvette index: cuvette 1 (0.2, 0.4) comes
  // before cuvette 4 (0.1, 0.2), and cuvette 3 forms no pair because it has no absorbance.
  typeReturn(4, "0.1");
  typeReturn(1, "0.2");
  typeReturn(3, "0.3");  // a concentration without absorbance
  EXPECT_EQ(state().liste_concentrations, (std::vector<double>{0.2, 0.1}));
  EXPECT_EQ(values(state().liste_absorbances), (std::vector<double>{0.4, 0.2}));
  // A concentration of 0 with a zeroed absorbance still forms a third pair, so zero counts as a
  // value on both sides.
  typeReturn(6, "0");
  EXPECT_EQ(state().liste_concentrations, (std::vector<double>{0.2, 0.1, 0.0}));
  ASSERT_EQ(state().liste_absorbances.size(), 3u);
  EXPECT_TRUE(state().liste_absorbances[2].isZeroed());
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(CalibrationTest, ReturnEnablesTheGraphButtonsOnceAPairExistsAndMovesTheFocusOn) {
  EXPECT_FALSE(lawEnabled(LawScreen::Graphique));
  test::editLesson(state(), [&](core::Lesson& l) { l.absorbances[6] = Absorbance::measured(0.5); });
  // Surrounding blanks are accepted and 2.5e-3 reads as 0.0025; with the absorbance set above,
  // this forms the first pair and enables both graph buttons.
  typeReturn(6, " 2.5e-3 ");
  EXPECT_EQ(state().concentrations[6], 0.0025);
  EXPECT_TRUE(lawEnabled(LawScreen::Graphique));
  EXPECT_TRUE(lawEnabled(LawScreen::Modelisation));
  // A successful Return moves focus to the next entry, wrapping from the last cuvette to the
  // first.
  EXPECT_EQ(window().focusWidget(), entry(0));  // 7 -> 1

  // A unit suffix is refused: the short warning appears, the stored value stays, and focus remains
  // on the entry so it can be corrected.
  typeReturn(6, "2.5 mol");
  EXPECT_EQ(warnings(), QStringList{kShortWarning});
  EXPECT_EQ(state().concentrations[6], 0.0025);  // nothing changed
  EXPECT_EQ(window().focusWidget(), entry(6));

  // From cuvette 3's entry, a valid Return moves focus to cuvette 4's.
  typeReturn(2, "1");
  EXPECT_EQ(window().focusWidget(), entry(3));
}

TEST_F(CalibrationTest, ReturnInAnEmptyEntryErasesTheAbsorbanceButEmptyingAloneKeepsIt) {
  // Replies are read in thousandths: 300 becomes an absorbance of 0.300.
  measure(2, "300\r\n");
  measure(3, "400\r\n");
  typeReturn(2, "1");
  typeReturn(3, "2");
  ASSERT_EQ(state().liste_concentrations.size(), 2u);

  // Emptied without Return, then another cuvette measured: only the concentration goes.
  entry(3)->clear();
  // Measuring another cuvette re-validates the table, which drops cuvette 4's concentration and
  // its pair but leaves its absorbance.
  measure(0, "100\r\n");
  EXPECT_EQ(absText(3), "0.400");
  EXPECT_EQ(state().absorbances[3], Absorbance::measured(0.4));
  EXPECT_FALSE(state().concentrations[3].has_value());
  EXPECT_EQ(state().liste_concentrations, std::vector<double>{1.0});

  // Return in the empty entry erases the measurement too.
  QTest::keyClick(entry(3), Qt::Key_Return);
  EXPECT_EQ(absText(3), "");
  EXPECT_FALSE(state().absorbances[3].has_value());
  // The graph button stays enabled because cuvette 3's pair (1, 0.3) remains.
  EXPECT_TRUE(lawEnabled(LawScreen::Graphique));

  // The last pair gone: the graph buttons go grey and the graph caption is reset.
  entry(2)->clear();
  QTest::keyClick(entry(2), Qt::Key_Return);
  EXPECT_TRUE(state().liste_concentrations.empty());
  EXPECT_FALSE(lawEnabled(LawScreen::Graphique));
  EXPECT_FALSE(lawEnabled(LawScreen::Modelisation));
  // With no pair left, the graph caption returns to its show-graph text.
  EXPECT_EQ(law().button(LawScreen::Graphique)->caption()->text(), "Afficher le \ngraphique");
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(CalibrationTest, MeasuringACuvetteTwiceKeepsTheSecondValue) {
  entry(3)->setText("0.3");  // typed, never validated by Return
  measure(3, "250\r\n");
  // The second reading replaces the first: 523.6 gives 0.5236, shown rounded to 0.524. Each
  // measurement writes the request word once, so it appears twice.
  measure(3, "523.6\r\n");
  EXPECT_EQ(absText(3), "0.524");
  EXPECT_DOUBLE_EQ(state().absorbances[3]->value(), 0.5236);
  EXPECT_EQ(m_port->written(), "absorbanceabsorbance");
  // The measurement's validation formed the pair.
  EXPECT_EQ(state().liste_concentrations, std::vector<double>{0.3});
  ASSERT_EQ(state().liste_absorbances.size(), 1u);
  EXPECT_DOUBLE_EQ(state().liste_absorbances[0].value(), 0.5236);
  EXPECT_TRUE(lawEnabled(LawScreen::Graphique));
  // A clamped negative reading is the whole number 0, shown with three decimals.
  measure(3, "-12\r\n");
  EXPECT_EQ(absText(3), "0.000");
  EXPECT_TRUE(state().absorbances[3]->isZeroed());
  // After a measurement the media panel keeps showing the measuring picture.
  EXPECT_EQ(window().mediaPictureRole(), "mesure_cuve");
}

TEST_F(CalibrationTest, TheButtonsAndTheLawMenuLookDisabledWhileTheInstrumentIsAwaited) {
  // Snapshot filled inside the single-shot timer, which fires while clique_bouton is waiting for
  // the instrument.
  struct Seen {
    bool ran = false;
    int buttonsShown = 0;
    int picturesShown = 0;
    int lawButtonsEnabled = 0;
    QStringList captionStyles;
  } seen;
  // Timers run while the instrument is awaited.
  QTimer::singleShot(0, [&] {
    seen.ran = true;
    for (int i = 0; i < 7; ++i) {
      ui::ImageButton* b = table().cuvetteButton(i);
      seen.buttonsShown += b->button()->isEnabled();
      seen.picturesShown += b->disabledImage()->isVisible();
      EXPECT_EQ(b->disabledImage()->pos(), QPointF(250 + 90 * i, 8));
    }
    for (int b = 0; b < LawScreen::kButtonCount; ++b) {
      seen.lawButtonsEnabled += law().button(LawScreen::Button(b))->button()->isEnabled();
      seen.captionStyles << law().button(LawScreen::Button(b))->caption()->styleSheet();
    }
    // Feeding the reply from inside the timer lets the pending exchange complete.
    m_port->feed("100\r\n");
  });
  table().clique_bouton(0);
  ASSERT_TRUE(awaitExchange(*m_app));
  ASSERT_TRUE(seen.ran);
  // During the wait no cuvette button is enabled, each shows its disabled picture at the button's
  // position, and every law button is off with its caption greyed to #525252.
  EXPECT_EQ(seen.buttonsShown, 0);
  EXPECT_EQ(seen.picturesShown, 7);
  EXPECT_EQ(seen.lawButtonsEnabled, 0);
  for (const QString& style : seen.captionStyles) EXPECT_TRUE(style.contains("#525252"));
  // Afterwards the buttons return and the pictures hide; Effacer and Retour come back, but
  // Graphique stays off because no pair exists.
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(table().cuvetteButton(i)->button()->isVisible());
    EXPECT_FALSE(table().cuvetteButton(i)->disabledImage()->isVisible());
  }
  EXPECT_TRUE(lawEnabled(LawScreen::Effacer));
  EXPECT_TRUE(lawEnabled(LawScreen::Retour));
  EXPECT_FALSE(lawEnabled(LawScreen::Graphique));  // no pair yet
  EXPECT_EQ(absText(0), "0.100");
}

TEST_F(CalibrationTest, ADisabledCuvetteButtonDoesNotReact) {
  table().desactive_btn_tableau();
  // (268, 26) is button 0's centre, from its position (250, 8) and 36-px size; (2, 2) is
  // subtracted before clicking the viewport under the disabled button.
  QTest::mouseClick(table().canvas()->viewport(), Qt::LeftButton, {},
                    QPoint(268, 26) - QPoint(2, 2));
  // No request is written, so the disabled button ignored the click.
  EXPECT_EQ(m_port->written(), "");
  table().active_btn_tableau();
  // The reply is queued before the click, then the exchange is awaited.
  m_port->feed("100\r\n");
  QTest::mouseClick(table().cuvetteButton(0)->button(), Qt::LeftButton);
  ASSERT_TRUE(awaitExchange(*m_app));
  EXPECT_EQ(m_port->written(), "absorbance");
  EXPECT_EQ(absText(0), "0.100");
}

TEST_F(CalibrationTest, TheWindowTakesNoInputWhileTheInstrumentIsAwaited) {
  table().clique_bouton(0);
  ASSERT_TRUE(m_app->exchange().isBusy());
  // Keystrokes and clicks during the wait are dropped: the entry stays empty and cuvette 3 sends
  // no second request.
  QTest::keyClicks(entry(1), "5");
  QTest::mouseClick(table().cuvetteButton(2)->button(), Qt::LeftButton);
  EXPECT_EQ(entry(1)->text(), "");
  m_port->feed("100\r\n");
  ASSERT_TRUE(awaitExchange(*m_app));
  EXPECT_EQ(m_port->written(), "absorbance");
  EXPECT_EQ(absText(0), "0.100");
  // Once the value is in, the table takes input again.
  QTest::keyClicks(entry(1), "5");
  EXPECT_EQ(entry(1)->text(), "5");
}

TEST_F(CalibrationTest, ALinkLossDuringAMeasurementChangesNothingInTheTable) {
  measure(1, "200\r\n");
  entry(1)->setText("0.5");
  // An unparsable reply counts as one link loss; the earlier 0.200 stays, and the typed 0.5 is
  // never validated into a pair.
  measure(1, "garbage\r\n");
  EXPECT_EQ(m_linkLosses, 1);
  EXPECT_EQ(absText(1), "0.200");
  EXPECT_EQ(state().absorbances[1], Absorbance::measured(0.2));
  EXPECT_FALSE(state().concentrations[1].has_value());
  EXPECT_TRUE(state().liste_concentrations.empty());
}

TEST_F(CalibrationTest, ClearingAnsweredNoChangesNothingAndYesEmptiesTheTable) {
  measure(0, "100\r\n");
  measure(2, "300\r\n");
  typeReturn(0, "1");
  typeReturn(2, "3");
  entry(4)->setText("unvalidated");
  // The unit is set both in the box and through selection_unite, so state and box agree before
  // clearing; clearing must keep it.
  table().unitBox()->setCurrentIndex(2);
  table().selection_unite("g/L");
  test::editLesson(state(), [&](core::Lesson& l) {
    l.valeur_abs_cuveX = Absorbance::measured(0.7);
    l.valeur_concentration_cuveX = 2.1;
    l.liste_valeur_abs_cuveX = {Absorbance::measured(0.7)};
    l.liste_valeur_concentration_cuveX = {2.1};
  });
  cal().cuvetteX().absorbanceText()->setText("0.700");
  cal().cuvetteX().concentrationText()->setText("2.1");
  entry(5)->setFocus();

  // The scripted dialog first answers No: nothing changes, including the unvalidated entry text
  // and the X cuvette.
  dialogs.answers = {false};
  law().button(LawScreen::Effacer)->button()->click();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, "question");
  EXPECT_EQ(dialogs.calls[0].title, "Ocrelis");
  EXPECT_EQ(dialogs.calls[0].text, "Souhaitez-vous vraiment effacer le tableau ?");
  EXPECT_EQ(state().liste_concentrations, (std::vector<double>{1.0, 3.0}));
  EXPECT_EQ(absText(2), "0.300");
  EXPECT_EQ(entry(4)->text(), "unvalidated");
  EXPECT_EQ(state().valeur_abs_cuveX.value(), 0.7);
  EXPECT_EQ(cal().cuvetteX().absorbanceText()->text(), "0.700");
  EXPECT_TRUE(lawEnabled(LawScreen::Graphique));
  EXPECT_EQ(window().mediaPictureRole(), "mesure_cuve");

  // Yes empties every cuvette and resets the current X values to -1, while the X history survives.
  // It keeps the unit and the focus, greys the graph buttons, resets both captions, hides the law
  // panel and returns the media picture to the cuvette image.
  dialogs.answers = {true};
  law().button(LawScreen::Effacer)->button()->click();
  EXPECT_TRUE(state().liste_concentrations.empty());
  EXPECT_TRUE(state().liste_absorbances.empty());
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(state().concentrations[i].has_value());
    EXPECT_FALSE(state().absorbances[i].has_value());
    EXPECT_EQ(absText(i), "");
    EXPECT_EQ(entry(i)->text(), "");
  }
  EXPECT_EQ(state().valeur_abs_cuveX.value(), -1.0);
  EXPECT_EQ(state().valeur_concentration_cuveX, -1.0);
  EXPECT_EQ(cal().cuvetteX().absorbanceText()->text(), "");
  EXPECT_EQ(cal().cuvetteX().concentrationText()->text(), "");
  EXPECT_EQ(state().liste_valeur_abs_cuveX.size(), 1u);  // the X history stays
  EXPECT_TRUE(state().ajouter_valeur_cuveX);
  EXPECT_EQ(state().unite, "g/L");
  EXPECT_EQ(table().unitBox()->currentText(), "g/L");
  EXPECT_EQ(window().focusWidget(), entry(5));
  EXPECT_FALSE(lawEnabled(LawScreen::Graphique));
  EXPECT_FALSE(lawEnabled(LawScreen::Modelisation));
  EXPECT_EQ(law().button(LawScreen::Graphique)->caption()->text(), "Afficher le \ngraphique");
  EXPECT_EQ(law().button(LawScreen::Modelisation)->caption()->text(), "Afficher la \nmodélisation");
  EXPECT_FALSE(state().affichage_graphique_loi);
  EXPECT_FALSE(state().afficher_modelisation);
  EXPECT_FALSE(window().lawPanel()->isVisible());
  EXPECT_EQ(window().mediaPictureRole(), "image_cuve");
  // The law screen's prompt is shown again in the message area.
  EXPECT_TRUE(messageTexts().contains(LawScreen::kPrompt));
  EXPECT_EQ(dialogs.calls.size(), 2u);
}

TEST_F(CalibrationTest, ChangingTheUnitWithTheGraphHiddenOnlySetsTheUnit) {
  table().unitBox()->setCurrentIndex(2);
  // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to reach the
  // handler the way a user's pick would.
  emit table().unitBox()->activated(2);
  EXPECT_EQ(state().unite, "g/L");
  EXPECT_FALSE(window().lawPanel()->isVisible());
  EXPECT_TRUE(dialogs.calls.empty());
}

}  // namespace
}  // namespace ocrelis::test

namespace ocrelis::test {
namespace {

TEST_F(CalibrationTest, MeasuringWithTheGraphShownAndAnInvalidEntryWarnsTwiceAndKeepsTheButtons) {
  measure(0, "100\r\n");
  typeReturn(0, "1");
  // Showing the graph needs at least one pair; the one just formed is enough.
  ASSERT_TRUE(cal().graph().afficher_graphique_loi());
  entry(1)->setText("2,5e-3");
  // With the graph shown and entry 1 holding a comma, this measurement raises the cuvette 2
  // warning twice, yet the new absorbance is still stored.
  measure(0, "150\r\n");
  EXPECT_EQ(warnings(), QStringList(2, kNamingWarning.arg(2)));
  EXPECT_EQ(absText(0), "0.150");
  EXPECT_EQ(state().absorbances[0], Absorbance::measured(0.15));
  EXPECT_TRUE(lawEnabled(LawScreen::Graphique));
  EXPECT_TRUE(lawEnabled(LawScreen::Modelisation));
  // The pairs are those of the last success.
  ASSERT_EQ(state().liste_absorbances.size(), 1u);
  EXPECT_EQ(state().liste_absorbances[0], Absorbance::measured(0.1));
}

TEST(CalibrationTableOnADenseScreen, ShiftsTheUnitBoxLeftAndTheEntriesRight) {
  ScriptedDialogs dialogs;
  app::Application app(dialogs);
  // The 120-dpi screen yields decalage 4, which moves the unit box from x = 144 to 140 and each
  // entry from 223 + 90 i to 227 + 90 i.
  ASSERT_NO_FATAL_FAILURE(startOnScreen(app, 1920, 1080, 120));  // scale 0.8
  ASSERT_EQ(app.state().decalage, 4);
  // Opens the law screen, and processEvents lets its layout settle before positions are read.
  app.calibration().law().loi();
  QApplication::processEvents();
  calibration::CalibrationTable& table = app.calibration().table();
  EXPECT_EQ(table.unitBox()->mapTo(table.canvas(), QPoint(0, 0)), QPoint(140, 56));
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(table.entry(i)->mapTo(table.canvas(), QPoint(0, 0)), QPoint(227 + 90 * i, 55));
  }
}

}  // namespace
}  // namespace ocrelis::test
