#include "calibration/LawScreen.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "calibration/Calibration.h"
#include "calibration/CalibrationGraph.h"
#include "calibration/CalibrationTable.h"
#include "core/AppState.h"
#include "ui/Canvas.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/Look.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ToolTile.h"

namespace ocrelis::calibration {

const QString LawScreen::kAfficherGraphique = QStringLiteral("Afficher le \ngraphique");
const QString LawScreen::kMasquerGraphique = QStringLiteral("Masquer le \ngraphique");
const QString LawScreen::kAfficherModelisationEntree = QStringLiteral("Afficher la \nModélisation");
const QString LawScreen::kAfficherModelisation = QStringLiteral("Afficher la \nmodélisation");
const QString LawScreen::kMasquerModelisation = QStringLiteral("Masquer la \nmodélisation");
const QString LawScreen::kPrompt =
    QStringLiteral("Insérez une cuve puis cliquez\nsur son numéro dans le tableau");

namespace {

// In the order of LawScreen::Button; the captions' constants are defined above.
const ui::ImageButtonRow kRows[LawScreen::kButtonCount] = {
    {"btn_afficher_graphique_loi",
     {60, 100},
     "icone_loi_graphique_active",
     "icone_loi_graphique_desactive",
     "icone_titre_loi_11",
     LawScreen::kAfficherGraphique,
     {55, 186}},
    {"btn_modelisation",
     {240, 100},
     "icone_modelisation_active",
     "icone_modelisation_desactive",
     "icone_titre_loi_12",
     LawScreen::kAfficherModelisationEntree,
     {225, 186}},
    {"btn_effacer_tab",
     {60, 250},
     "icone_effacer_active",
     "icone_effacer_desactive",
     "icone_titre_loi_21",
     "Effacer le tableau",
     {30, 336}},
    {"btn_retour",
     {240, 250},
     "icone_retour",
     "icone_retour_desactive",
     "icone_titre_loi_22",
     "Retour",
     {250, 336}},
};

// The status bar keeps its row: the table is 26 px taller than the info bar, and it has
// 13 px less spacing above and below.
constexpr int kTableRowShift = 13;

// The spectrum graph panel itself has been hidden by the law button's hover help.
void hideSpectrumTiles(const ui::MainWindow& window) {
  for (ui::Tile tile :
       {ui::Tile::SpectreExporter, ui::Tile::EnregistrerGraphique, ui::Tile::CercleChromatique}) {
    window.tile(tile)->hide();
  }
}

}  // namespace

LawScreen::LawScreen(ui::AppContext context, Calibration& calibration)
    : m_ctx(std::move(context)), m_cal(calibration) {
  ui::MainWindow& window = m_ctx.window;
  m_panel = new ui::Canvas(380, 401, ui::colours::couleur_bk, 2, ui::colours::border,
                           window.centreArea());
  m_panel->setObjectName(QStringLiteral("canvas_menu_loi"));
  m_panel->move(38, m_ctx.state.pad_y);

  m_title = new QLabel(QStringLiteral("Loi de Beer-Lambert"));
  m_title->setObjectName(QStringLiteral("label_titre_loi"));
  m_title->setFont(m_ctx.look.roboto(22, true));
  m_title->setStyleSheet(QStringLiteral("QLabel { color: #49D907; background: %1; }")
                             .arg(ui::colours::couleur_bk.name()));
  m_panel->placeWidget(m_title, {50, 30});
  m_title->adjustSize();

  const std::vector<ui::ImageButton*> buttons =
      ui::addImageButtons(*m_panel, kRows, m_ctx.pictures, m_ctx.look);
  std::copy(buttons.begin(), buttons.end(), m_buttons.begin());
  m_buttons[Graphique]->setAction([this] { m_cal.graph().afficher_masquer_graphique_loi(); });
  m_buttons[Modelisation]->setAction([this] { m_cal.graph().modelisation(); });
  m_buttons[Effacer]->setAction([this] { m_cal.table().effacer_tableau(); });
  m_buttons[Retour]->setAction([this] { retour_menu(); });
  m_panel->hide();
}

void LawScreen::drawPrompt() {
  m_ctx.window.clearMessages();
  m_ctx.window.setMediaPicture(QStringLiteral("image_cuve"));
  m_ctx.window.drawPromptBox(kPrompt, 60, true);
}

void LawScreen::loi() {
  core::AppState& state = m_ctx.state;
  ui::MainWindow& window = m_ctx.window;
  hideSpectrumTiles(window);
  drawPrompt();
  setGraphCaption(kAfficherGraphique);
  setModelCaption(kAfficherModelisationEntree);
  state.affichage_graphique_loi = false;
  // The pair lists of the last validation decide; the entries are not read again here.
  if (!state.liste_absorbances.empty() && !state.liste_concentrations.empty()) {
    active_btn_graphique();
  } else {
    desactive_btn_graphique();
  }

  const QRect infoRow = window.infoRowGeometry();
  QWidget* frame = m_cal.table().frame();
  frame->setGeometry(infoRow.x(), infoRow.y() - kTableRowShift, infoRow.width(), frame->height());
  m_cal.table().canvas()->show();
  frame->show();
  window.menuPanel()->hide();
  window.infoBar()->hide();
  m_panel->move(38, state.pad_y);
  m_panel->show();
  m_panel->raise();
  m_shown = true;
  m_cal.table().restoreFocus();
}

void LawScreen::retour_menu() {
  if (!m_cal.table().valide_tableau()) return;
  leave();
}

void LawScreen::leave() {
  core::AppState& state = m_ctx.state;
  ui::MainWindow& window = m_ctx.window;
  m_cal.table().canvas()->hide();
  m_panel->hide();
  m_cal.table().frame()->hide();
  window.menuPanel()->move(38, state.pad_y);
  window.menuPanel()->show();
  window.infoBar()->show();
  window.clearMessages();
  hideSpectrumTiles(window);
  window.setMediaPicture(QStringLiteral("image_cuve"));
  m_cal.graph().takeOff();
  state.affichage_graphique_loi = false;
  state.afficher_modelisation = false;
  m_shown = false;
  m_ctx.menu.button(ui::MainMenu::Loi)->button()->setFocus(Qt::OtherFocusReason);
}

void LawScreen::desactive_menu_loi() {
  for (ui::ImageButton* b : m_buttons) b->setEnabledState(false);
}

void LawScreen::active_menu_loi() {
  for (ui::ImageButton* b : m_buttons) b->setEnabledState(true);
}

void LawScreen::active_btn_graphique() {
  m_buttons[Graphique]->setEnabledState(true);
  m_buttons[Modelisation]->setEnabledState(true);
}

void LawScreen::desactive_btn_graphique() {
  m_buttons[Graphique]->setEnabledState(false);
  m_buttons[Modelisation]->setEnabledState(false);
}

void LawScreen::setGraphCaption(const QString& text) { m_buttons[Graphique]->setCaptionText(text); }

void LawScreen::setModelCaption(const QString& text) {
  m_buttons[Modelisation]->setCaptionText(text);
}

}  // namespace ocrelis::calibration
