/*
 * Tests for the law screen's graph, covering five things. First, how the graph button, the model
 * button and a plain redraw, each alone or after a failed drawing, change the two display flags,
 * both button captions, the panel and export tile, and the number of plottables. Second, where the
 * panel, the figure and the export tile are placed. Third, what an undefined or zero slope shows.
 * Fourth, the enlarged view that a mouse release on the figure opens. Each case first rebuilds its
 * state with the ModelTest helpers, then acts once and compares the state's flags and the widgets.
 */
#include <QPointer>
#include <QTest>

#include "calibration/ModelFixture.h"
#include "calibration/core/ProportionalModel.h"
#include "support/LessonEdit.h"

namespace ocrelis::test {
namespace {

// These bind short names to LawScreen's caption constants so the case table below stays readable.
const QString& kAfficherGraphique = calibration::LawScreen::kAfficherGraphique;
const QString& kMasquerGraphique = calibration::LawScreen::kMasquerGraphique;
const QString& kAfficherModelisation = calibration::LawScreen::kAfficherModelisation;
const QString& kMasquerModelisation = calibration::LawScreen::kMasquerModelisation;

class CalibrationGraphTest : public ModelTest {};

// Start names the state before the operation: Hidden is the reset state, Plain is the graph button
// pressed once, and Model is the model button pressed once.
enum class Start { Hidden, Plain, Model };
enum class Op { GraphButton, ModelButton, Draw };

TEST_F(CalibrationGraphTest, TheGraphAndModelButtonsMoveBetweenHiddenPlainAndModel) {
  // This sentinel caption is written after the start state is built. A case that expects it
  // asserts that the operation under test never wrote that caption.
  const QString unchanged = QStringLiteral("(unchanged)");
  struct Case {
    const char* name;
    Start start;
    Op op;
    bool emptied;  // the entries emptied (without Return) before the operation
    bool invalid;  // an invalid entry at the operation
    bool shown;    // affichage_graphique_loi
    bool model;    // afficher_modelisation
    QString graphCaption;
    QString modelCaption;
    // This is whether the law panel is shown afterwards; the export tile is expected to follow the
    // same flag.
    bool panel;
    // This counts the points plus, when the model is drawn, its line; it is 0 when nothing was
    // drawn.
    int plottables;
    // This is the title of the single dialog expected, or null when the operation must raise none.
    const char* warning;
  };
  // Take "plain, model button, entries emptied": the model button sets both flags and both
  // captions before its drawing fails with "Attention !". The panel from the Plain start stays up,
  // still holding its one plottable of points.
  const Case cases[] = {
      {"hidden, graph button", Start::Hidden, Op::GraphButton, false, false, true, false,
       kMasquerGraphique, kAfficherModelisation, true, 1, nullptr},
      {"hidden, model button", Start::Hidden, Op::ModelButton, false, false, true, true,
       kMasquerGraphique, kMasquerModelisation, true, 2, nullptr},
      {"plain, graph button", Start::Plain, Op::GraphButton, false, false, false, false,
       kAfficherGraphique, kAfficherModelisation, false, 1, nullptr},
      {"model, graph button", Start::Model, Op::GraphButton, false, false, false, false,
       kAfficherGraphique, kAfficherModelisation, false, 2, nullptr},
      {"plain, model button", Start::Plain, Op::ModelButton, false, false, true, true,
       kMasquerGraphique, kMasquerModelisation, true, 2, nullptr},
      {"model, model button", Start::Model, Op::ModelButton, false, false, true, false, unchanged,
       kAfficherModelisation, true, 1, nullptr},
      {"hidden, drawn by a deletion", Start::Hidden, Op::Draw, false, false, true, false, unchanged,
       unchanged, true, 1, nullptr},
      // a failed drawing: the model button has already set its flag and captions
      {"hidden, model button, entries emptied", Start::Hidden, Op::ModelButton, true, false, true,
       true, kMasquerGraphique, kMasquerModelisation, false, 0, "Attention !"},
      {"plain, model button, entries emptied", Start::Plain, Op::ModelButton, true, false, true,
       true, kMasquerGraphique, kMasquerModelisation, true, 1, "Attention !"},
      {"hidden, graph button, entries emptied", Start::Hidden, Op::GraphButton, true, false, false,
       false, unchanged, unchanged, false, 0, "Attention !"},
      {"hidden, graph button, invalid entry", Start::Hidden, Op::GraphButton, false, true, false,
       false, unchanged, unchanged, false, 0, "Saisie incorrecte !"},
      {"model, model button, invalid entry", Start::Model, Op::ModelButton, false, true, true,
       false, unchanged, kAfficherModelisation, true, 2, "Saisie incorrecte !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // a fresh start: graph hidden and empty, two standards
    graph().masquer_graphique_loi();
    figure().clear();
    state().afficher_modelisation = false;
    dialogs.calls.clear();
    emptyEntries();
    // The absorbances are cleared after the entries are emptied, so readings left by the previous
    // case cannot add points.
    test::editLesson(state(), [&](core::Lesson& l) { l.absorbances = {}; });
    standard(0, 0.1, 0.25);
    standard(2, 0.2, 0.5);
    if (c.start == Start::Plain) graph().afficher_masquer_graphique_loi();
    if (c.start == Start::Model) graph().modelisation();
    // The setup itself must raise no dialog. Any warning counted later therefore comes from the
    // operation alone.
    ASSERT_TRUE(dialogs.calls.empty());
    // The captions are overwritten only now, so the Plain and Model starts cannot mask a write
    // made by the operation.
    law().setGraphCaption(unchanged);
    law().setModelCaption(unchanged);
    if (c.emptied) emptyEntries();
    // "0,5" uses a decimal comma. Both invalid-entry cases expect it to raise "Saisie incorrecte
    // !".
    if (c.invalid) entry(6)->setText("0,5");

    switch (c.op) {
      case Op::GraphButton:
        graph().afficher_masquer_graphique_loi();
        break;
      case Op::ModelButton:
        graph().modelisation();
        break;
      case Op::Draw:
        graph().afficher_graphique_loi();
        break;
    }
    EXPECT_EQ(state().affichage_graphique_loi, c.shown);
    EXPECT_EQ(state().afficher_modelisation, c.model);
    EXPECT_EQ(graphCaption(), c.graphCaption);
    EXPECT_EQ(modelCaption(), c.modelCaption);
    EXPECT_EQ(panelShown(), c.panel);
    // The export tile is checked against the same expected value as the panel, so the two must
    // show and hide together.
    EXPECT_EQ(window().tile(ui::Tile::LoiExporter)->isVisible(), c.panel);
    EXPECT_EQ(figure().plottableCount(), c.plottables);
    if (c.warning) {
      ASSERT_EQ(dialogs.calls.size(), 1u);
      EXPECT_EQ(dialogs.calls[0].title, c.warning);
      // Only the "Attention !" warning has its text compared with kNoPairWarning; the
      // invalid-entry warning is checked by its title alone.
      if (QString(c.warning) == "Attention !") {
        EXPECT_EQ(dialogs.calls[0].text, calibration::CalibrationGraph::kNoPairWarning);
      }
    } else {
      EXPECT_TRUE(dialogs.calls.empty());
    }
  }
}

TEST_F(CalibrationGraphTest, PlacesThePanelTheFigureAndTheExportTile) {
  standard(0, 0.1, 0.25);
  ASSERT_TRUE(graph().afficher_graphique_loi());
  EXPECT_EQ(figure().objectName(), "legraphique_loi");
  EXPECT_EQ(window().lawPanel()->objectName(), "canvas_graphique_loi");
  ui::GraphPanel* panel = window().lawPanel();
  // The panel sits at x 446 and at the state's pad_y. The figure sits at (2, 26) inside the panel
  // and measures 536 by 377. The export tile sits at x 909, 4 pixels below pad_y.
  EXPECT_EQ(posIn(panel, window().centreArea()), QPoint(446, state().pad_y));
  EXPECT_EQ(posIn(&figure(), panel), QPoint(2, 26));
  EXPECT_EQ(figure().size(), QSize(536, 377));
  ui::ToolTile* tile = window().tile(ui::Tile::LoiExporter);
  EXPECT_EQ(posIn(tile, window().centreArea()), QPoint(909, state().pad_y + 4));
  EXPECT_EQ(posIn(tile->caption(), tile), QPoint(0, 60));
  EXPECT_EQ(tile->caption()->text(), "Exporter");
  // one point, and with the model a line from the origin to it
  state().afficher_modelisation = true;
  ASSERT_TRUE(graph().afficher_graphique_loi());
  EXPECT_EQ(figure().plottableCount(), 2);
  // The single standard, A 0.25 at C 0.1, gives k = 0.25 / 0.1 = 2.5. The x axis then runs to 1.2
  // × 0.1, which is 20 % past that point.
  EXPECT_EQ(equation(figure()), "A = 2.500 x C");
  EXPECT_EQ(figure().xRange(), std::make_pair(0.0, 1.2 * 0.1));
  // a new unit relabels the axis at once and reaches the hover texts
  state().selectUnit("g/L");
  ASSERT_TRUE(graph().afficher_graphique_loi());
  EXPECT_EQ(figure().xLabel(), "Concentration (g/L)");
  EXPECT_EQ(figure().yLabel(), QString::fromUtf8("Absorbance à 630 nm"));
  // None of the three drawings in this test raised a dialog.
  EXPECT_EQ(dialogs.calls.size(), 0u);
}

TEST_F(CalibrationGraphTest, AnUndefinedModelShowsKIndefiniAndLeavesXUnreadAndUnrecorded) {
  struct Case {
    double c1, c2, a1, a2;
    const char* equation;
    const char* enlarged;
    int plottables;  // points (and the line lying on the axis for k = 0)
  };
  // In the first case both concentrations are 0, so k cannot be found and only the points are
  // drawn. In the second case both absorbances are 0, so k = 0 and the line is drawn on the axis.
  // Neither case can give C_X = A / k. The enlarged equation ends with a space only in the k = 0
  // case.
  const Case cases[] = {
      {0.0, 0.0, 0.2, 0.3, "k indéfini", "k indéfini", 1},         // every concentration 0
      {0.1, 0.2, 0.0, 0.0, "A = 0.e+0 x C", "A = 0.e+0 x C ", 2},  // k = 0: no C_X
  };
  for (const Case& c : cases) {
    emptyEntries();
    test::editLesson(state(), [&](core::Lesson& l) { l.absorbances = {}; });
    standard(0, c.c1, c.a1);
    standard(1, c.c2, c.a2);
    // X's history is emptied first, so the emptiness check afterwards shows that this drawing
    // recorded nothing for X.
    test::editLesson(state(), [&](core::Lesson& l) {
      l.liste_valeur_abs_cuveX.clear();
      l.liste_valeur_concentration_cuveX.clear();
    });
    // The reply 400 shows as X's absorbance 0.400, while its concentration stays empty.
    measureX("400");
    // The flag is cleared first, so the model button turns the model on and draws.
    state().afficher_modelisation = false;
    graph().modelisation();
    EXPECT_EQ(equation(figure()), QString::fromUtf8(c.equation));
    EXPECT_EQ(figure().plottableCount(), c.plottables);
    EXPECT_EQ(xConcentration(), "");
    EXPECT_EQ(xAbsorbance(), "0.400");
    EXPECT_EQ(state().valeur_concentration_cuveX, core::kNoValue);
    EXPECT_TRUE(state().liste_valeur_abs_cuveX.empty());
    // withEnlargedViews returns how many views the action opened. Exactly one is expected here,
    // and it is checked in the callback.
    EXPECT_EQ(withEnlargedViews([&] { graph().detacher_graphique_loi(); },
                                [&](plot::PlotWindow& view) {
                                  EXPECT_EQ(equation(view.figure()), QString::fromUtf8(c.enlarged));
                                  EXPECT_EQ(view.figure().plottableCount(), c.plottables);
                                }),
              1);
  }
}

TEST_F(CalibrationGraphTest, AReleaseOfAnyButtonOpensOneEnlargedSnapshotReleasedWhenClosed) {
  standard(0, 0.1, 0.25);
  standard(1, 0.2, 0.5);
  measureX("300");
  graph().modelisation();
  // With k = 0.25 / 0.1 = 2.5 and X read as 0.300, C_X = 0.3 / 2.5 = 0.12, which is shown as
  // "1.2e-1".
  ASSERT_EQ(xConcentration(), "1.2e-1");
  // drawn again twice: still one handler, so one release opens one view
  graph().afficher_graphique_loi();
  graph().afficher_graphique_loi();
  QPointer<plot::Figure> enlarged;
  const int views = withEnlargedViews(
      [&] {
        // A right-button release is used, since the test's name claims any button works. The wait
        // lets the view open before the views are counted.
        emit figure().mouseReleased(Qt::RightButton);
        QTest::qWait(300);
      },
      [&](plot::PlotWindow& view) {
        enlarged = &view.figure();
        EXPECT_EQ(view.windowTitle(), "Ocrelis");
        EXPECT_EQ(view.figure().size(), QSize(1152, 864));
        EXPECT_TRUE(view.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(equation(view.figure()), "A = 2.500 x C ");
        EXPECT_EQ(view.figure().plottableCount(), 4);
        EXPECT_EQ(view.figure().title(), "Loi de Beer-Lambert");
        // the X reading as the last embedded drawing stored it
        view.hoverCursor().pointerAt(view.figure().dataToPixel({0.12, 0.3}));
        EXPECT_EQ(view.hoverCursor().text(), "A = 0.300\nC = 1.20e-01 mol/L");
      });
  EXPECT_EQ(views, 1);
  EXPECT_TRUE(enlarged.isNull());  // the window and its figure are gone
  // the view touched neither the X column nor its history
  EXPECT_EQ(state().liste_valeur_abs_cuveX.size(), 3u);
  // no pair: no view
  test::editLesson(state(), [&](core::Lesson& l) {
    // With both lists cleared no pair is left, so detaching must open no view.
    l.liste_concentrations.clear();
    l.liste_absorbances.clear();
  });
  EXPECT_EQ(withEnlargedViews([&] { graph().detacher_graphique_loi(); }, [](auto&) {}), 0);
}

}  // namespace
}  // namespace ocrelis::test
