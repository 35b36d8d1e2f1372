/*
 * Draws the Beer-Lambert calibration graph of the validated concentration–absorbance pairs in the
 * law panel, and opens an enlarged copy in a window of its own on a mouse release.
 * afficher_graphique_loi first has the table revalidate through the Calibration owner, plans the
 * plot with planLawPlot, reads the X concentration off the slope when the model is on, then draws
 * and shows the export tile. The graph and model buttons change state.affichage_graphique_loi and
 * state.afficher_modelisation and set the law screen's captions to match. detacher_graphique_loi
 * works from the state as the last validation left it, and adds result lines when the plan has a
 * model.
 */
#include "calibration/CalibrationGraph.h"

#include <QIcon>

#include "calibration/Calibration.h"
#include "calibration/CalibrationTable.h"
#include "calibration/CuvetteX.h"
#include "calibration/LawGraph.h"
#include "calibration/LawScreen.h"
#include "calibration/core/CalibrationResult.h"
#include "calibration/core/LawPlot.h"
#include "calibration/core/ProportionalModel.h"
#include "core/AppState.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotWindow.h"
#include "ui/Canvas.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ToolTile.h"

namespace ocrelis::calibration {

// Shown when validation succeeded but either pair list came out empty, e.g. concentrations typed
// while no cuvette was measured.
const QString CalibrationGraph::kNoPairWarning = QStringLiteral(
    "Impossible de tracer le graphique au moins deux couples de valeurs sont nécessaires !");

// The release connection is made here, once, not in the drawing methods, which can run many times.
CalibrationGraph::CalibrationGraph(ui::AppContext context, Calibration& calibration)
    : m_ctx(std::move(context)), m_cal(calibration) {
  plot::Figure* figure = m_ctx.window.lawPanel()->figure();
  m_cursor = new plot::HoverCursor(*figure, figure);
  // Connected once, so one release opens one enlarged view however often the graph was drawn.
  // Queued, so the view's own event loop does not run inside the figure's mouse handler.
  QObject::connect(
      figure, &plot::Figure::mouseReleased, figure,
      [this](Qt::MouseButton) { detacher_graphique_loi(); }, Qt::QueuedConnection);
}

bool CalibrationGraph::afficher_graphique_loi() {
  core::AppState& state = m_ctx.state;
  // Validation comes first: it rebuilds the pair lists the next check reads, and warns on its own
  // when an entry is invalid.
  if (!m_cal.table().valide_tableau()) return false;
  if (state.liste_absorbances.empty() || state.liste_concentrations.empty()) {
    m_ctx.dialogs.warning(&m_ctx.window, QStringLiteral("Attention !"), kNoPairWarning);
    return false;
  }
  ui::GraphPanel* panel = m_ctx.window.lawPanel();
  // The panel's vertical place follows state.pad_y, as does the export tile's below.
  panel->showAt(QPoint(446, state.pad_y), QPoint(2, 26));

  LawPlot plan = planLawPlot(state.liste_concentrations, state.liste_absorbances,
                             state.afficher_modelisation, false);
  // X is read off the model only when the model is shown and an X absorbance exists (above
  // kNoValue).
  if (state.afficher_modelisation && state.valeur_abs_cuveX.value() > core::kNoValue) {
    const double ax = state.valeur_abs_cuveX.value();
    // No slope to read X off (undefined or 0): nothing is stored, shown or recorded.
    const auto cx = concentrationX(ax, plan.k);
    state.readX(cx);
    m_cal.cuvetteX().showConcentration(state.texte_concentration_cuveX);
    // Only a defined concentration becomes a plotted point, at (cx, ax).
    if (cx) plan.xReading = DataPoint{*cx, ax};
  }
  drawLawPlot(*panel->figure(), *m_cursor, plan, kEmbeddedLawStyle,
              QString::fromStdString(state.unite),
              QString::fromStdString(state.longueur_onde_selection));

  // Set only once the drawing succeeded; every early return leaves the flag as the caller had it.
  state.affichage_graphique_loi = true;
  ui::ToolTile* tile = m_ctx.window.tile(ui::Tile::LoiExporter);
  tile->move(909, state.pad_y + 4);
  tile->placeCaption(QPoint(0, 60));
  tile->show();
  tile->raise();
  return true;
}

void CalibrationGraph::masquer_graphique_loi() {
  core::AppState& state = m_ctx.state;
  // A second call finds the flag false and does nothing.
  if (!state.affichage_graphique_loi) return;
  state.affichage_graphique_loi = false;
  takeOff();
}

// Touches no flag, so callers that clear the lesson set the flags themselves.
void CalibrationGraph::takeOff() {
  m_ctx.window.lawPanel()->hide();
  m_ctx.window.tile(ui::Tile::LoiExporter)->hide();
}

void CalibrationGraph::afficher_masquer_graphique_loi() {
  core::AppState& state = m_ctx.state;
  // The graph button always switches the model off, so toggling the graph shows the bare pairs.
  state.afficher_modelisation = false;
  if (!state.affichage_graphique_loi) {
    // The captions change only when the drawing succeeded; a failed drawing leaves the graph
    // hidden and the captions as they were.
    if (afficher_graphique_loi()) {
      m_cal.law().setGraphCaption(LawScreen::kMasquerGraphique);
      m_cal.law().setModelCaption(LawScreen::kAfficherModelisation);
    }
    return;
  }
  masquer_graphique_loi();
  m_cal.law().setGraphCaption(LawScreen::kAfficherGraphique);
  m_cal.law().setModelCaption(LawScreen::kAfficherModelisation);
}

// Turning the model on also asks for the graph, so the graph caption becomes "hide" in that
// branch.
void CalibrationGraph::modelisation() {
  core::AppState& state = m_ctx.state;
  if (state.afficher_modelisation) {
    state.afficher_modelisation = false;
    m_cal.law().setModelCaption(LawScreen::kAfficherModelisation);
  } else {
    state.afficher_modelisation = true;
    m_cal.law().setGraphCaption(LawScreen::kMasquerGraphique);
    m_cal.law().setModelCaption(LawScreen::kMasquerModelisation);
  }
  // Set before drawing: a drawing that fails leaves the flag and the captions as just set.
  state.affichage_graphique_loi = true;
  // The result is not checked: a failure has already warned the user.
  afficher_graphique_loi();
}

void CalibrationGraph::detacher_graphique_loi() {
  const core::AppState& state = m_ctx.state;
  // Without pairs no view opens and no warning is shown.
  if (state.liste_absorbances.empty()) return;
  // A snapshot of the last validation; the X reading is the one the last drawing stored.
  LawPlot plan = planLawPlot(state.liste_concentrations, state.liste_absorbances,
                             state.afficher_modelisation, true);
  // The slope is checked again so the point is drawn only where a concentration could be read; the
  // stored concentration is reused, not recomputed.
  if (state.afficher_modelisation && state.valeur_abs_cuveX.value() > core::kNoValue &&
      concentrationX(state.valeur_abs_cuveX.value(), plan.k)) {
    plan.xReading = DataPoint{state.valeur_concentration_cuveX, state.valeur_abs_cuveX.value()};
  }
  // Each release gets a window of its own, so no window ever shows two graphs.
  auto* view =
      new plot::PlotWindow(kEnlargedWidthIn, kEnlargedHeightIn, kEnlargedDpi,
                           plot::PlotWindow::Show::Maximised, m_ctx.window.secondaryWindowRoom());
  view->setObjectName(QStringLiteral("fenetre_graphique_loi"));
  view->setWindowIcon(QIcon(m_ctx.pictures.path(QStringLiteral("logo.ico"))));
  std::vector<std::string> result;
  // Result lines exist only for a plan that carries a model; without one the view shows the points
  // alone.
  if (plan.model) {
    const auto r = calibrationResult(
        state.liste_concentrations, state.liste_absorbances,
        plan.xReading ? std::optional<double>(plan.xReading->a) : std::nullopt,
        pairCuvettes(state.concentrations, state.absorbances, state.liste_concentrations.size()));
    if (r) {
      CalibrationResult checked = *r;
      // When an X reading exists, it is checked against the history of X absorbances.
      if (checked.x) checkXReadings(checked, state.liste_valeur_abs_cuveX);
      result = resultLines(checked, state.unite);
    }
  }
  // Drawn before the view runs, so the window opens with the graph already in it.
  drawLawPlot(view->figure(), view->hoverCursor(), plan, kEnlargedLawStyle,
              QString::fromStdString(state.unite),
              QString::fromStdString(state.longueur_onde_selection), result);
  view->runUntilClosed();
}

}  // namespace ocrelis::calibration
