#include "calibration/CalibrationGraph.h"

#include "calibration/Calibration.h"
#include "calibration/CalibrationTable.h"
#include "calibration/LawScreen.h"
#include "core/AppState.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/ToolTile.h"

namespace ocrelis::calibration {

CalibrationGraph::CalibrationGraph(ui::AppContext context, Calibration& calibration)
    : m_ctx(std::move(context)), m_cal(calibration) {}

bool CalibrationGraph::afficher_graphique_loi() {
  core::AppState& state = m_ctx.state;
  if (!m_cal.table().valide_tableau(true)) return false;
  if (state.liste_absorbances.empty() || state.liste_concentrations.empty()) {
    m_ctx.dialogs.warning(&m_ctx.window, QStringLiteral("Attention !"),
                          QStringLiteral("Impossible de tracer le graphique au moins deux "
                                         "couples de valeurs sont nécessaires !"));
    return false;
  }
  // The plot itself (points, model, X reading, hover cursor) is drawn here.
  m_ctx.window.lawPanel()->showAt({446, state.pad_y}, {2, 26});
  state.affichage_graphique_loi = true;
  ui::ToolTile* tile = m_ctx.window.tile(ui::Tile::LoiExporter);
  tile->move(909, state.pad_y + 4);
  tile->placeCaption({0, 60});
  tile->show();
  tile->raise();
  return true;
}

void CalibrationGraph::masquer_graphique_loi() {
  if (!m_ctx.state.affichage_graphique_loi) return;
  m_ctx.state.affichage_graphique_loi = false;
  takeOff();
}

void CalibrationGraph::takeOff() {
  m_ctx.window.lawPanel()->hide();
  m_ctx.window.tile(ui::Tile::LoiExporter)->hide();
}

void CalibrationGraph::afficher_masquer_graphique_loi() {
  core::AppState& state = m_ctx.state;
  state.afficher_modelisation = false;
  if (!state.affichage_graphique_loi) {
    if (afficher_graphique_loi()) {
      m_cal.law().setGraphCaption(LawScreen::kMasquerGraphique);
      m_cal.law().setModelCaption(LawScreen::kAfficherModelisation);
    }
  } else {
    masquer_graphique_loi();
    m_cal.law().setGraphCaption(LawScreen::kAfficherGraphique);
    m_cal.law().setModelCaption(LawScreen::kAfficherModelisation);
  }
}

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
  state.affichage_graphique_loi = true;
  afficher_graphique_loi();
}

}  // namespace ocrelis::calibration
