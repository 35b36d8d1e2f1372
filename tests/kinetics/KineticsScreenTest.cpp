/*
 * Drives the kinetics screen of the main window through whole runs and checks its layout, spin
 * boxes, buttons, timer text, embedded and enlarged graphs, and the questions it asks. The fixture
 * installs a port that answers each "absorbance" command, marks the zero and the 630 nm wavelength
 * as already done, and binds the screen to a ManualClock. Tests pace a run in two ways. They can
 * stop the clock's auto advance and advance it by hand, or they can hold the port's replies from a
 * given command count and release them later, which lets them press Stop, Start or Return while a
 * measurement is still waiting. The last two tests swap in the virtual instrument port, whose
 * reaction runs on the same clock. TearDown ends the application before the base fixture tears
 * down.
 */
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <utility>

#include "kinetics/AnsweringPort.h"
#include "kinetics/KineticsGraph.h"
#include "kinetics/KineticsScreen.h"
#include "kinetics/ValueListSpinBox.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotWindow.h"
#include "plot/TextBoxItem.h"
#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"
#include "support/AppFixture.h"
#include "support/LessonEdit.h"
#include "support/ManualClock.h"
#include "support/WaitUntil.h"
#include "ui/Canvas.h"
#include "ui/ImageButton.h"
#include "ui/MainMenu.h"
#include "ui/StatusBar.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {
namespace {

using kinetics::ValueListSpinBox;

// Processes pending events for at most 5 ms. It is the poll step of waitFor, so signals queued by
// the run reach the widgets between two checks.
void pumpEvents() { QApplication::processEvents(QEventLoop::AllEvents, 5); }

// The main window with an answering instrument and the kinetics screen on a manual clock.
class KineticsScreenTest : public AppFixture {
 protected:
  // Connection, zero, model and wavelength are all set before activer_btn_menu, so the menu is
  // built from a ready instrument; the first test clicks its kinetics button.
  void SetUp() override {
    AppFixture::SetUp();
    auto port = std::make_unique<AnsweringPort>(&clock);
    port->open("answering");
    // Ownership passes to state on the next line. m_port stays usable only while state keeps this
    // port, so a test that calls linkVirtualMixture must not touch m_port afterwards.
    m_port = port.get();
    state().port_serie = std::move(port);
    state().connexion = true;
    state().blanc = true;
    (void)state().setModel({415, 445, 480, 515, 555, 590, 630, 680});
    state().selectWavelength("630 nm");
    // A lost link is only counted here instead of shutting down; one test replaces this callback
    // with one that also destroys the window.
    m_app->setLinkLoss([this] { ++m_linkLosses; });
    m_app->menu()->activer_btn_menu();
    // From here on, the run's delay and interval waits follow `clock` rather than wall time, so
    // advancing or freezing it paces every test below.
    screen().setClock(clock);
  }
  void TearDown() override {
    // The run goes first: it may hold the clock and the port.
    m_app->end();
    AppFixture::TearDown();
  }

  kinetics::KineticsScreen& screen() { return m_app->kinetics(); }
  ValueListSpinBox* spin(const char* name) { return find<ValueListSpinBox>(name); }
  // A button counts as usable only if it is found, visible and enabled, so expectIdle and
  // expectRunning also catch a hidden button.
  bool enabled(const char* button) {
    auto* b = find<QPushButton>(button);
    return b && b->isVisible() && b->isEnabled();
  }
  QString timer() { return window().statusBar()->timerText()->text(); }
  ui::ToolTile* exportTile() { return window().tile(ui::Tile::Cinetique); }
  plot::Figure& figure() { return *window().kineticsPanel()->figure(); }
  // Counts the data of the first plottable on the embedded figure, or 0 when the canvas has none.
  // This is what is drawn, which can differ from the state lists (see the stop-during-measurement
  // test).
  int drawnPoints() {
    auto& canvas = figure().canvas();
    return canvas.plottableCount() == 0 ? 0 : canvas.plottable(0)->interface1D()->dataCount();
  }
  // Polls `done` for up to 10 s, pumping events between checks; a false result means it timed out,
  // and callers wrap it in ASSERT_TRUE.
  bool waitFor(const std::function<bool()>& done) {
    return waitUntil(done, std::chrono::seconds(10), &pumpEvents);
  }
  // The results of setCurrentText are ignored: a value outside a box's list is refused and leaves
  // the earlier value shown.
  void choose(int d, int interval, int duration) {
    spin("spin_box_delai")->setCurrentText(QString::number(d));
    spin("spin_box_intervalle")->setCurrentText(QString::number(interval));
    spin("spin_box_duree")->setCurrentText(QString::number(duration));
  }
  // The virtual instrument on this test's clock, the zero made on the solvent and 630 nm sent
  // as the menu does them, the reacting mixture in the cuvette.
  void linkVirtualMixture(bool withNoise) {
    simulator::VirtualInstrument::Config config;
    // Instant firmware timing and a fixed seed make the run quick and repeat the same noise on
    // every pass.
    config.timing = simulator::FirmwareTiming::instant();
    config.seed = 3;
    // The instrument reads the test's clock, so its reaction ages exactly as the run's clock is
    // advanced.
    config.clock = [this] { return clock.now(); };
    auto instrument = std::make_shared<simulator::VirtualInstrument>(config);
    if (!withNoise) instrument->setNoise(0.0);
    auto port = std::make_unique<simulator::VirtualInstrumentPort>(instrument);
    // An ASSERT in this void helper only returns from the helper; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    ASSERT_TRUE(port->open(std::string(simulator::VirtualInstrument::kDeviceName)));
    std::uint8_t byte = 0;
    // Reads the byte the instrument sends once opened, before any command is written.
    ASSERT_EQ(port->readByte(byte, std::chrono::seconds(2)), platform::PortStatus::Ok);
    ASSERT_EQ(port->write("blanc", std::chrono::seconds(2)), platform::PortStatus::Ok);
    // Takes the one-byte reply to "blanc" before the wavelength is sent.
    ASSERT_EQ(port->readByte(byte, std::chrono::seconds(2)), platform::PortStatus::Ok);
    ASSERT_EQ(port->write("630 nm", std::chrono::seconds(2)), platform::PortStatus::Ok);
    // Replaces the answering port; m_port now refers to a port that state no longer holds.
    state().port_serie = std::move(port);
    // The mixture goes in only after the zero, so the zero reference is the earlier content.
    instrument->setContent(simulator::CuvetteContent::reactingMixture());
  }
  // A whole run with the clock jumping from one due moment to the next.
  void runToEnd(int d, int interval, int duration) {
    choose(d, interval, duration);
    screen().demarrer_cinetique();
    // With auto advance on, the clock jumps over every wait, so the loop ends once runActive turns
    // false.
    ASSERT_TRUE(waitFor([&] { return !screen().runActive(); }));
  }
  void expectIdle() {
    EXPECT_TRUE(enabled("btn_acquisition"));
    EXPECT_FALSE(enabled("btn_stop"));
    EXPECT_TRUE(enabled("btn_retour_cinetique"));
    EXPECT_TRUE(spin("spin_box_delai")->isEnabled());
  }
  void expectRunning() {
    EXPECT_FALSE(enabled("btn_acquisition"));
    EXPECT_TRUE(enabled("btn_stop"));
    EXPECT_FALSE(enabled("btn_retour_cinetique"));
    EXPECT_FALSE(spin("spin_box_duree")->isEnabled());
  }
  void expectExportTileShown() {
    ASSERT_TRUE(exportTile()->isVisible());
    // The tile sits at x 909, 4 px below the top of the panels.
    EXPECT_EQ(exportTile()->pos(), QPoint(909, state().pad_y + 4));
    EXPECT_EQ(exportTile()->caption()->pos(), QPoint(0, 60));
  }

  // The one clock shared by the screen, the answering port and, when linked, the virtual
  // instrument.
  ManualClock clock;
  AnsweringPort* m_port = nullptr;
  // Number of calls to the link-loss callback.
  int m_linkLosses = 0;
};

TEST_F(KineticsScreenTest, TheMainMenuButtonOpensTheScreenWithItsDefaultsAndPrompt) {
  QTest::mouseClick(m_app->menu()->button(ui::MainMenu::Cinetique)->button(), Qt::LeftButton);
  auto* panel = find<QWidget>("canvas_menu_cinetique");
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->pos(), QPoint(38, state().pad_y));
  EXPECT_FALSE(window().menuPanel()->isVisible());
  EXPECT_EQ(spin("spin_box_delai")->text(), "0");
  EXPECT_EQ(spin("spin_box_intervalle")->text(), "10");
  EXPECT_EQ(spin("spin_box_duree")->text(), "20");
  // The runs of 17 and 16 blanks leave room in each label for its spin box.
  EXPECT_EQ(find<QLabel>("message_dial_dt")->text(),
            QString::fromUtf8("Délai avant la 1ère mesure :") + QString(17, ' ') + "s");
  EXPECT_EQ(find<QLabel>("message_dial_duree")->text(),
            QString::fromUtf8("Durée totale de la cinétique :") + QString(16, ' ') + "min");
  EXPECT_EQ(find<QLabel>("label_titre_cinetique")->text(), QString::fromUtf8("Cinétique"));
  // Each spin box stands in its label's blanks and leaves the unit visible.
  for (const auto& [labelName, spinName] :
       {std::pair{"message_dial_dt", "spin_box_delai"},
        std::pair{"message_dial_intervalle", "spin_box_intervalle"},
        std::pair{"message_dial_duree", "spin_box_duree"}}) {
    auto* label = find<QLabel>(labelName);
    const QString text = label->text();
    // The unit is the text after the last blank, such as "s" or "min".
    const QString unit = text.mid(text.lastIndexOf(' ') + 1);
    // Left edge of the unit: the label's x, plus the width of the whole text, minus the width of
    // the unit.
    const int unitLeft = label->x() + QFontMetrics(label->font()).horizontalAdvance(text) -
                         QFontMetrics(label->font()).horizontalAdvance(unit);
    // Each spin box sits 246 px to the right of its label, on the same y.
    EXPECT_EQ(spin(spinName)->pos() - label->pos(), QPoint(266 - 20, 0)) << spinName;
    EXPECT_LT(spin(spinName)->geometry().right(), unitLeft) << spinName;
    EXPECT_GE(spin(spinName)->width(), QFontMetrics(spin(spinName)->font()).horizontalAdvance("00"))
        << spinName;
  }
  EXPECT_EQ(window().mediaPictureRole(), "image_cuve");
  QStringList texts;
  // Collects the texts of the canvas items tagged as messages, in canvas order.
  for (QGraphicsItem* item : window().medias()->itemsTagged(ui::Canvas::kMessage))
    if (auto* text = dynamic_cast<ui::CanvasText*>(item)) texts << text->text();
  EXPECT_EQ(texts,
            QStringList{QString::fromUtf8("Insérez une cuve contenant le\nmélange réactionnel")});
  EXPECT_TRUE(window().statusBar()->timerText()->isVisible());
  EXPECT_EQ(timer(), "00:00:00");
  EXPECT_FALSE(window().kineticsPanel()->isVisible());
  expectIdle();
}

TEST_F(KineticsScreenTest, SpinBoxesOfferOnlyTheirValuesAndWrapAtBothEnds) {
  screen().cinetique();
  ValueListSpinBox* interval = spin("spin_box_intervalle");
  // 5 is the first value in the interval list, so one step down wraps to the last value, 60. The
  // state's intervalle_saisie follows the shown text.
  interval->setCurrentText("5");
  interval->stepBy(-1);
  EXPECT_EQ(interval->text(), "60");
  EXPECT_EQ(state().intervalle_saisie, "60");
  ValueListSpinBox* delay = spin("spin_box_delai");
  // 60 is the last delay, so one step up wraps to 0.
  delay->setCurrentText("60");
  delay->stepBy(1);
  EXPECT_EQ(delay->text(), "0");
  // Typing does nothing.
  QTest::keyClicks(delay, "7");
  EXPECT_EQ(delay->text(), "0");
  // 7 is not in the duration list: it is refused with false, and 20 stays shown.
  EXPECT_FALSE(spin("spin_box_duree")->setCurrentText("7"));
  EXPECT_EQ(spin("spin_box_duree")->text(), "20");
}

TEST_F(KineticsScreenTest, SpinBoxesTellAScreenReaderTheirNameAndTheNumberShown) {
  screen().cinetique();
  struct Case {
    const char* name;
    const char* shown;
    const char* spoken;
    int minimum, maximum;
  };
  // The minima (0, 5, 5) and maxima (60) are the ends of each box's value list, reported through
  // the value interface.
  const Case cases[] = {{"spin_box_delai", "10", "Délai avant la 1ère mesure (s)", 0, 60},
                        {"spin_box_intervalle", "20", "Durée entre deux mesures (s)", 5, 60},
                        {"spin_box_duree", "30", "Durée totale de la cinétique (min)", 5, 60}};
  for (const Case& c : cases) {
    ValueListSpinBox* box = spin(c.name);
    ASSERT_TRUE(box->setCurrentText(QString::fromLatin1(c.shown)));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::SpinBox);
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.spoken));
    EXPECT_EQ(a->text(QAccessible::Value), QString::fromLatin1(c.shown));
    ASSERT_NE(a->valueInterface(), nullptr);
    EXPECT_EQ(a->valueInterface()->currentValue().toInt(), QString::fromLatin1(c.shown).toInt());
    EXPECT_EQ(a->valueInterface()->minimumValue().toInt(), c.minimum);
    EXPECT_EQ(a->valueInterface()->maximumValue().toInt(), c.maximum);
    // Dark palettes: the text colour is set with the white background.
    EXPECT_TRUE(box->styleSheet().contains(QStringLiteral("color: black")));
  }
  // Entering the screen leaves the focus on its first setting, not on a hidden widget.
  EXPECT_TRUE(spin("spin_box_delai")->hasFocus() || QApplication::focusWidget() == nullptr);
}

TEST_F(KineticsScreenTest, ARunDrawsEveryPointAndEndsIdleWithTheExportTile) {
  screen().cinetique();
  // A delay of 0, an interval of 60 s and a duration of 5 min give points at 0, 60, 120, 180, 240
  // and 300 s: six points, six commands, and a timer ending at 00:05:00.
  runToEnd(0, 60, 5);
  EXPECT_EQ(state().liste_temps, (std::vector<int>{0, 60, 120, 180, 240, 300}));
  EXPECT_EQ(state().liste_temps_min.size(), 6u);
  EXPECT_EQ(state().liste_absorbance_cinetique.size(), 6u);
  EXPECT_EQ(m_port->commands(), std::vector<std::string>(6, "absorbance"));
  EXPECT_EQ(timer(), "00:05:00");
  expectIdle();
  expectExportTileShown();
  ASSERT_TRUE(window().kineticsPanel()->isVisible());
  EXPECT_EQ(window().kineticsPanel()->pos(), QPoint(446, state().pad_y));
  // Inside the panel's border of 2.
  EXPECT_EQ(figure().pos() + QPoint(2, 2), QPoint(2, 26));
  EXPECT_EQ(drawnPoints(), 6);
  // The x axis is in minutes and spans the chosen duration.
  EXPECT_EQ(figure().xRange(), std::make_pair(0.0, 5.0));
  // The top is 1.1 times the larger of 1 and the largest absorbance, as the later tests show; with
  // the default replies this gives 1.1.
  EXPECT_DOUBLE_EQ(figure().yRange().second, 1.1);
  EXPECT_EQ(figure().title(), QString::fromUtf8("Cinétique"));
  EXPECT_EQ(figure().xLabel(), "Temps (min)");
  EXPECT_EQ(figure().yLabel(), "Absorbance");
  EXPECT_EQ(m_linkLosses, 0);
}

TEST_F(KineticsScreenTest, StartWithDataAsksFirstAndAnswerNoChangesNothing) {
  screen().cinetique();
  runToEnd(0, 60, 5);
  // The first pass answers no and the second answers yes; both passes use the data left by the run
  // above.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    const auto before = state().liste_temps;
    dialogs.calls.clear();
    dialogs.answers = {yes};
    // The clock is frozen so that after "yes" the new run stays at its first point.
    clock.setAutoAdvance(false);
    choose(0, 30, 10);
    screen().demarrer_cinetique();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].title, "Supprimer");
    EXPECT_EQ(dialogs.calls[0].text,
              QString::fromUtf8("Êtes-vous sûr de vouloir supprimer la cinétique actuelle ?"));
    if (!yes) {
      EXPECT_EQ(state().liste_temps, before);
      // On "no", the new choice of 10 min is not taken, and duree_totale keeps the earlier 5.
      EXPECT_EQ(state().duree_totale, 5);
      expectIdle();
      EXPECT_TRUE(exportTile()->isVisible());
      EXPECT_FALSE(screen().runActive());
      continue;
    }
    expectRunning();
    EXPECT_FALSE(exportTile()->isVisible());
    EXPECT_EQ(state().duree_totale, 10);
    EXPECT_EQ(figure().xRange(), std::make_pair(0.0, 10.0));
    // With a delay of 0, the first point comes without any clock advance.
    ASSERT_TRUE(waitFor([&] { return state().liste_temps.size() == 1; }));
    EXPECT_EQ(state().liste_temps, std::vector<int>{0});
  }
}

TEST_F(KineticsScreenTest, StopDuringTheDelayShowsTheExportTileWithNoPoint) {
  screen().cinetique();
  clock.setAutoAdvance(false);
  // A delay of 30 s and a frozen clock keep the run in its delay, and the timer counts down the
  // time left.
  choose(30, 10, 5);
  screen().demarrer_cinetique();
  expectRunning();
  ASSERT_TRUE(waitFor([&] { return timer() == "00:00:30"; }));
  // 30 − 2.5 leaves 27.5 s, which is shown as 00:00:27.
  clock.advance(2.5);
  ASSERT_TRUE(waitFor([&] { return timer() == "00:00:27"; }));
  screen().arret_cinetique();
  expectIdle();
  expectExportTileShown();
  ASSERT_TRUE(waitFor([&] { return !screen().runActive(); }));
  EXPECT_TRUE(state().liste_absorbance_cinetique.empty());
  // Stopped inside the delay, so no command ever reached the port.
  EXPECT_EQ(m_port->commandCount(), 0);
  EXPECT_EQ(timer(), "00:00:27");
  // No data: the next Start asks nothing and leaves the tile shown.
  screen().demarrer_cinetique();
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_TRUE(exportTile()->isVisible());
  expectRunning();
}

TEST_F(KineticsScreenTest, StopDuringAMeasurementKeepsThePointOffTheEmbeddedGraphUntilReentry) {
  screen().cinetique();
  choose(0, 10, 5);
  // The reply to the third command is held, so the run stops while that measurement waits.
  m_port->holdRepliesFrom(3);
  screen().demarrer_cinetique();
  ASSERT_TRUE(m_port->waitForCommands(3));
  ASSERT_TRUE(waitFor([&] { return timer() == "Mesure..."; }));
  // Only the first two replies have come, so two points are drawn.
  EXPECT_EQ(drawnPoints(), 2);
  screen().arret_cinetique();
  m_port->release();
  ASSERT_TRUE(waitFor([&] { return !screen().runActive(); }));
  // The held reply, released after Stop, still lands in the state at 20 s.
  EXPECT_EQ(state().liste_temps, (std::vector<int>{0, 10, 20}));
  // The embedded graph is not redrawn for it.
  EXPECT_EQ(drawnPoints(), 2);
  EXPECT_EQ(timer(), "00:00:20");
  screen().retour_menu_cinetique();
  EXPECT_FALSE(window().kineticsPanel()->isVisible());
  EXPECT_FALSE(exportTile()->isVisible());
  EXPECT_FALSE(window().statusBar()->timerText()->isVisible());
  EXPECT_TRUE(window().menuPanel()->isVisible());
  EXPECT_EQ(window().mediaPictureRole(), "image_intro");
  screen().cinetique();
  // Entering the screen again redraws from the state, now with three points. The timer resets, and
  // the chosen interval is kept.
  EXPECT_EQ(drawnPoints(), 3);
  EXPECT_EQ(timer(), "00:00:00");
  EXPECT_EQ(spin("spin_box_intervalle")->text(), "10");
  expectExportTileShown();
}

TEST_F(KineticsScreenTest, AStartAfterStopWaitsForTheLastReplyBeforeTalkingToTheInstrument) {
  screen().cinetique();
  choose(0, 10, 5);
  // The clock moves only when told, so that the new run stays at its first point.
  clock.setAutoAdvance(false);
  // The reply to the second command is held; the first comes at once, at 0 s.
  m_port->holdRepliesFrom(2);
  screen().demarrer_cinetique();
  ASSERT_TRUE(waitFor([&] { return state().liste_temps.size() == 1; }));
  // Advancing one 10 s interval makes the run send its second command, whose reply is held.
  clock.advance(10.0);
  ASSERT_TRUE(m_port->waitForCommands(2));
  screen().arret_cinetique();
  // "Yes" is queued for the question the new Start will ask once the old run has ended.
  dialogs.answers = {true};
  screen().demarrer_cinetique();
  // The new run waits; its buttons already show it running. The question waits too.
  expectRunning();
  QTest::qWait(100);
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(m_port->commandCount(), 2);
  EXPECT_TRUE(screen().runActive());
  // Holding is lifted for later commands, so that the new run's replies come, and the held reply
  // is let through.
  m_port->holdRepliesFrom(0);
  m_port->release();
  ASSERT_TRUE(waitFor([&] { return m_port->commandCount() >= 3; }));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  ASSERT_TRUE(waitFor([&] { return state().liste_temps.size() == 1; }));
  // The old run's last point was deleted with it; the new run counts from 0.
  EXPECT_EQ(state().liste_temps, std::vector<int>{0});
  expectRunning();
  EXPECT_FALSE(exportTile()->isVisible());
  screen().arret_cinetique();
}

// Stop during the first measurement, then Start before its reply: the run has no point when
// Start is pressed, but leaves one when it ends, and that one is not deleted unasked.
TEST_F(KineticsScreenTest, AStartDeferredBehindTheFirstMeasurementAsksAboutThePointItLeft) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    screen().cinetique();
    choose(0, 10, 5);
    clock.setAutoAdvance(false);
    // Empties the lists before each pass, so that Start finds no data and asks nothing.
    test::editLesson(state(), [&](core::Lesson& l) {
      l.liste_absorbance_cinetique.clear();
      l.liste_temps.clear();
    });
    // Holds the reply to the very next command, the first measurement of this pass.
    m_port->holdRepliesFrom(m_port->commandCount() + 1);
    screen().demarrer_cinetique();
    ASSERT_TRUE(waitFor([&] { return timer() == "Mesure..."; }));
    screen().arret_cinetique();
    dialogs.calls.clear();
    dialogs.answers = {yes};
    screen().demarrer_cinetique();
    // At the deferred Start, the lists are still empty, so no question is asked yet.
    EXPECT_TRUE(state().liste_temps.empty());
    EXPECT_TRUE(dialogs.calls.empty());
    const int commands = m_port->commandCount();
    m_port->holdRepliesFrom(0);
    m_port->release();
    // Once the held reply lands, its point exists, and the deferred Start asks before deleting it.
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls.empty(); }));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].title, "Supprimer");
    if (!yes) {
      ASSERT_TRUE(waitFor([&] { return !screen().runActive(); }));
      EXPECT_EQ(state().liste_temps, std::vector<int>{0});
      EXPECT_EQ(state().liste_absorbance_cinetique.size(), 1u);
      // On "no", the deferred run never starts: the point stays and no command is sent.
      EXPECT_EQ(m_port->commandCount(), commands);
      expectIdle();
      expectExportTileShown();
      continue;
    }
    ASSERT_TRUE(waitFor([&] { return m_port->commandCount() > commands; }));
    ASSERT_TRUE(waitFor([&] { return state().liste_temps.size() == 1; }));
    expectRunning();
    EXPECT_FALSE(exportTile()->isVisible());
    // The run is stopped and awaited so that the next pass starts from an idle screen.
    screen().arret_cinetique();
    ASSERT_TRUE(waitFor([&] { return !screen().runActive(); }));
  }
}

TEST_F(KineticsScreenTest, AReturnAfterStopLeavesOnlyOnceTheLastReplyHasCome) {
  screen().cinetique();
  choose(0, 10, 5);
  // The second reply is held, so the Return comes while a measurement waits.
  m_port->holdRepliesFrom(2);
  screen().demarrer_cinetique();
  ASSERT_TRUE(m_port->waitForCommands(2));
  screen().arret_cinetique();
  screen().retour_menu_cinetique();
  // While the return waits for the reply, all three buttons are unusable.
  EXPECT_FALSE(enabled("btn_acquisition"));
  EXPECT_FALSE(enabled("btn_stop"));
  EXPECT_FALSE(enabled("btn_retour_cinetique"));
  QTest::qWait(50);
  EXPECT_TRUE(find<QWidget>("canvas_menu_cinetique")->isVisible());
  m_port->release();
  ASSERT_TRUE(waitFor([&] { return !screen().runActive(); }));
  EXPECT_FALSE(find<QWidget>("canvas_menu_cinetique")->isVisible());
  EXPECT_TRUE(window().menuPanel()->isVisible());
  EXPECT_FALSE(exportTile()->isVisible());
  // The held reply still lands before the screen leaves, giving two points.
  EXPECT_EQ(state().liste_temps.size(), 2u);
  EXPECT_EQ(m_port->commandCount(), 2);
}

TEST_F(KineticsScreenTest, TheApplicationEndDuringAWaitForAReplyEndsQuietly) {
  screen().cinetique();
  m_port->holdRepliesFrom(2);
  screen().demarrer_cinetique();
  ASSERT_TRUE(m_port->waitForCommands(2));
  m_app->end();
  // end() ends the run at once, without waiting for the held reply.
  EXPECT_FALSE(screen().runActive());
  pumpEvents();
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(m_linkLosses, 0);
  // No command follows the end, and no dialog or link loss shows up after events are pumped.
  EXPECT_EQ(m_port->commandCount(), 2);
}

TEST_F(KineticsScreenTest, AFailedReplyDuringARunRunsTheLinkLossOnceAndNothingMore) {
  screen().cinetique();
  choose(0, 10, 5);
  // A first reply that is a number gives one point; the second is not a number and ends in the
  // link loss.
  m_port->queueReply("500");
  m_port->queueReply("erreur");
  // The link-loss shutdown ends the application, as the real one does.
  m_app->setLinkLoss([this] {
    ++m_linkLosses;
    window().destroyWindow();
  });
  screen().demarrer_cinetique();
  ASSERT_TRUE(waitFor([&] { return m_linkLosses > 0; }));
  // The timer text at the loss is kept, to check after 50 ms that nothing updated it.
  const QString text = timer();
  QTest::qWait(50);
  EXPECT_EQ(m_linkLosses, 1);
  // The run's stop flag is set by the loss, and no third command follows.
  EXPECT_TRUE(state().stop_cinetique.load());
  EXPECT_EQ(m_port->commandCount(), 2);
  EXPECT_EQ(state().liste_temps.size(), 1u);
  EXPECT_EQ(timer(), text);
  EXPECT_TRUE(window().isDestroyed());
}

TEST_F(KineticsScreenTest, TheEnlargedViewIsASnapshotScaledToTheLargestAbsorbance) {
  screen().cinetique();
  // These replies, in thousandths, become 0.8, 1.5 and 1.2; the later points take the port's
  // default reply.
  for (const char* reply : {"800", "1500", "1200"}) m_port->queueReply(reply);
  // No point yet: a press opens nothing.
  screen().graph().detacher_graphique_cinetique();
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<plot::PlotWindow*>(w), nullptr);
  runToEnd(0, 60, 5);
  // The embedded graph scales to the largest absorbance, 1.5, times 1.1.
  EXPECT_DOUBLE_EQ(figure().yRange().second, 1.1 * 1.5);
  bool seen = false;
  // Looks for the view until it is open: it runs in a loop of its own once opened.
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* view = qobject_cast<plot::PlotWindow*>(w);
      if (!view || !view->isVisible()) continue;
      seen = true;
      EXPECT_EQ(view->windowTitle(), "Ocrelis");
      EXPECT_TRUE(view->isMaximized() || view->windowState().testFlag(Qt::WindowMaximized));
      EXPECT_EQ(view->figure().pixelSize(), QSize(1152, 864));
      // The enlarged view uses 1.2 times the same largest absorbance.
      EXPECT_DOUBLE_EQ(view->figure().yRange().second, 1.2 * 1.5);
      EXPECT_EQ(view->figure().xRange(), std::make_pair(0.0, 5.0));
      EXPECT_EQ(view->figure().yLabel(), QString::fromUtf8("Absorbance à 630 nm"));
      EXPECT_EQ(view->figure().canvas().plottable(0)->interface1D()->dataCount(), 6);
      // Later points do not reach it.
      state().appendKineticPoint(330, core::Absorbance::measured(0.1));
      view->figure().canvas().replot();
      EXPECT_EQ(view->figure().canvas().plottable(0)->interface1D()->dataCount(), 6);
      look.stop();
      view->close();
    }
  });
  look.start();
  // A right-button press on the embedded figure opens the enlarged view.
  emit figure().mousePressed(Qt::RightButton);
  ASSERT_TRUE(waitFor([&] { return seen; }));
}

TEST_F(KineticsScreenTest, TheHoverTextGivesTheAbsorbanceAndTheTimeOfThePoint) {
  screen().cinetique();
  // The second point's reply, 523, becomes 0.523.
  for (const char* reply : {"100", "523", "300"}) m_port->queueReply(reply);
  runToEnd(0, 35, 5);
  // The second point is stamped 35 s.
  auto& cursor = screen().graph().hoverCursor();
  // 35 s is 35/60 min on the x axis, and the pointer is put on that point's pixel.
  cursor.pointerAt(figure().dataToPixel(QPointF(35.0 / 60.0, 0.523)));
  ASSERT_TRUE(cursor.isShown());
  EXPECT_EQ(cursor.text(), "A = 0.523\nt = 0 min 35 s");
}

}  // namespace
}  // namespace ocrelis::test

namespace ocrelis::test {
namespace {

// The whole road on the virtual instrument: its reaction runs on the same manual clock as
// the run, so a 20-minute run passes in milliseconds and shows the fading.
TEST_F(KineticsScreenTest, ADefaultRunOnTheVirtualInstrumentFollowsTheFadingMixture) {
  ASSERT_NO_FATAL_FAILURE(linkVirtualMixture(false));
  screen().cinetique();
  // A 20 min run at 10 s intervals gives 1200 / 10 + 1 = 121 points, the last at 1200 s.
  runToEnd(0, 10, 20);
  const auto& a = state().liste_absorbance_cinetique;
  ASSERT_EQ(a.size(), 121u);
  EXPECT_EQ(state().liste_temps.back(), 1200);
  EXPECT_GT(a.front().value(), 0.8);
  EXPECT_LT(a.back().value(), 0.2 * a.front().value());
  // With the noise removed, each point must be no higher than the one before.
  for (std::size_t k = 1; k < a.size(); ++k) ASSERT_LE(a[k].value(), a[k - 1].value()) << k;
  EXPECT_EQ(timer(), "00:20:00");
  EXPECT_EQ(drawnPoints(), 121);
  // The top is 1.1 times the larger of 1 and the first, highest absorbance.
  EXPECT_DOUBLE_EQ(figure().yRange().second, 1.1 * std::max(1.0, a.front().value()));
}

}  // namespace
}  // namespace ocrelis::test

namespace ocrelis::test {
namespace {

// The enlarged view of a default run on the virtual mixture carries the rate law: its dashed
// curve after the red line in the plottables, and its result box. Set OCRELIS_SHOTS to keep
// pictures of both graphs (and, on a real display, of the screen).
TEST_F(KineticsScreenTest, TheEnlargedViewOfTheVirtualMixtureShowsItsFirstOrderLaw) {
  // This time the noise stays on; the fit is expected to find first order anyway.
  ASSERT_NO_FATAL_FAILURE(linkVirtualMixture(true));
  screen().cinetique();
  runToEnd(0, 10, 20);
  ASSERT_EQ(state().liste_absorbance_cinetique.size(), 121u);

  const QString shots = qEnvironmentVariable("OCRELIS_SHOTS");
  // The screen itself is grabbed only on a real display platform.
  const bool onScreen = QGuiApplication::platformName() != QStringLiteral("offscreen");
  if (!shots.isEmpty()) {
    pumpEvents();
    window().grab().save(shots + "/kinetics_embedded.png");
  }
  bool seen = false;
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* view = qobject_cast<plot::PlotWindow*>(w);
      if (!view || !view->isVisible()) continue;
      // The timer is stopped first so that this handler does not run again while the view is being
      // checked and closed.
      look.stop();
      seen = true;
      plot::PlotCanvas& canvas = view->figure().canvas();
      EXPECT_EQ(canvas.plottableCount(), 2);
      EXPECT_EQ(canvas.plottable(0)->interface1D()->dataCount(), 121);
      EXPECT_EQ(canvas.plottable(1)->pen().style(), Qt::DashLine);
      QString text;
      // Keeps the text of the last text box found among the canvas items.
      for (int i = 0; i < canvas.itemCount(); ++i)
        if (auto* box = qobject_cast<plot::TextBoxItem*>(canvas.item(i))) text = box->text();
      EXPECT_TRUE(text.startsWith(QString::fromUtf8("Ordre retenu : 1\n"))) << text.toStdString();
      if (!shots.isEmpty()) {
        // Waits before grabbing so that the view has been painted.
        QTest::qWait(800);
        view->figure().grab().save(shots + "/kinetics_enlarged_model.png");
        if (onScreen)
          QGuiApplication::primaryScreen()->grabWindow(0).save(shots +
                                                               "/kinetics_enlarged_screen.png");
      }
      view->close();
    }
  });
  look.start();
  screen().graph().detacher_graphique_cinetique();
  // `seen` is checked right after the call, with no wait, so the timer must fire while the call is
  // still showing its view.
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace ocrelis::test
