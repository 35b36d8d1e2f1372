#include <QComboBox>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QPushButton>

#include "calibration/CalibrationFixture.h"
#include "calibration/CalibrationGraph.h"
#include "core/AppState.h"
#include "ui/InfoBar.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/StatusBar.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {
namespace {

using calibration::LawScreen;
using core::Absorbance;

QString captionColour(ui::ImageButton* b) {
  return b->caption()->styleSheet().contains("#525252") ? "#525252" : "black";
}

TEST_F(CalibrationTest, TheLawMenuHoldsItsTitleButtonsAndCaptions) {
  ui::Canvas* panel = law().panel();
  EXPECT_EQ(panel->objectName(), "canvas_menu_loi");
  EXPECT_EQ(panel->size(), QSize(384, 405));
  EXPECT_EQ(panel->pos(), QPoint(38, state().pad_y));
  EXPECT_EQ(panel->parentWidget(), window().centreArea());
  auto* title = panel->findChild<QLabel*>("label_titre_loi");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Loi de Beer-Lambert");
  EXPECT_EQ(posIn(title, panel), QPoint(50, 30));
  EXPECT_TRUE(title->styleSheet().contains("#49D907"));
  EXPECT_EQ(title->font().pointSize(), 22);
  struct Row {
    LawScreen::Button button;
    const char* name;
    QPoint at;
    const char* captionName;
    QPoint captionAt;
    const char* caption;
  };
  const Row rows[] = {
      {LawScreen::Graphique,
       "btn_afficher_graphique_loi",
       {60, 100},
       "icone_titre_loi_11",
       {55, 186},
       "Afficher le \ngraphique"},
      {LawScreen::Modelisation,
       "btn_modelisation",
       {240, 100},
       "icone_titre_loi_12",
       {225, 186},
       "Afficher la \nModélisation"},
      {LawScreen::Effacer,
       "btn_effacer_tab",
       {60, 250},
       "icone_titre_loi_21",
       {30, 336},
       "Effacer le tableau"},
      {LawScreen::Retour, "btn_retour", {240, 250}, "icone_titre_loi_22", {250, 336}, "Retour"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ui::ImageButton* b = law().button(r.button);
    EXPECT_EQ(b->button()->objectName(), r.name);
    EXPECT_EQ(b->disabledImage()->pos(), QPointF(r.at));
    EXPECT_EQ(b->caption()->objectName(), r.captionName);
    EXPECT_EQ(posIn(b->caption(), panel), r.captionAt);
    EXPECT_EQ(b->caption()->text(), QString::fromUtf8(r.caption));
    EXPECT_EQ(b->caption()->font().pointSize(), 12);
    EXPECT_TRUE(b->caption()->font().bold());
    if (b->isEnabledState()) {
      EXPECT_EQ(posIn(b->button(), panel), r.at);
    }
  }
}

TEST_F(CalibrationTest, EnteringTheFirstTimeGreysOnlyTheGraphAndModelButtons) {
  EXPECT_FALSE(lawEnabled(LawScreen::Graphique));
  EXPECT_FALSE(lawEnabled(LawScreen::Modelisation));
  EXPECT_TRUE(lawEnabled(LawScreen::Effacer));
  EXPECT_TRUE(lawEnabled(LawScreen::Retour));
  for (LawScreen::Button b : {LawScreen::Graphique, LawScreen::Modelisation}) {
    EXPECT_FALSE(law().button(b)->button()->isEnabled());
    EXPECT_TRUE(law().button(b)->disabledImage()->isVisible());
    EXPECT_EQ(captionColour(law().button(b)), "#525252");
  }
  for (LawScreen::Button b : {LawScreen::Effacer, LawScreen::Retour}) {
    EXPECT_TRUE(law().button(b)->button()->isVisible());
    EXPECT_EQ(captionColour(law().button(b)), "black");
  }
}

TEST_F(CalibrationTest, EnteringSwapsThePanelsAndTheRowAndShowsThePrompt) {
  const int pad = state().pad_y;
  EXPECT_TRUE(law().panel()->isVisible());
  EXPECT_FALSE(window().menuPanel()->isVisible());
  EXPECT_FALSE(window().infoBar()->isVisible());
  QWidget* frame = table().frame();
  EXPECT_EQ(frame->objectName(), "frame_tableau");
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(table().canvas()->isVisible());
  EXPECT_TRUE(cal().cuvetteX().canvas()->isVisible());
  // Row 3: 38 px in from each side, pad_y - 13 below the centre area; the status bar stays.
  const QRect centre = window().centreArea()->geometry();
  EXPECT_EQ(frame->geometry(), QRect(38, centre.bottom() + 1 + pad - 13, 1024 - 76, 134));
  EXPECT_EQ(posIn(table().canvas(), frame), QPoint(0, 0));
  EXPECT_EQ(frame->geometry().bottom() + 1 + pad - 13 + pad - 13,
            posIn(window().statusBar(), window().fenetre()).y());
  EXPECT_EQ(window().mediaPictureRole(), "image_cuve");
  EXPECT_EQ(messageTexts(), QStringList{LawScreen::kPrompt});
  for (QGraphicsItem* item : window().medias()->itemsTagged(ui::Canvas::kMessage)) {
    if (auto* r = dynamic_cast<QGraphicsRectItem*>(item)) {
      EXPECT_EQ(r->rect(), QRectF(20, 20, 495, 80));
    } else {
      EXPECT_EQ(item->pos(), QPointF(60, 30));
    }
  }
  EXPECT_EQ(window().focusWidget(), entry(0));
}

TEST_F(CalibrationTest, EnteringAgainWithPairsEnablesTheGraphButtonsAndShowsThePromptBox) {
  measure(2, "400\r\n");
  typeReturn(2, "0.1");
  law().retour_menu();
  ASSERT_FALSE(law().isShown());
  window().spectrumPanel()->show();
  window().tile(ui::Tile::SpectreExporter)->show();
  law().loi();
  EXPECT_TRUE(lawEnabled(LawScreen::Graphique));
  EXPECT_TRUE(lawEnabled(LawScreen::Modelisation));
  EXPECT_EQ(captionColour(law().button(LawScreen::Graphique)), "black");
  EXPECT_EQ(law().button(LawScreen::Modelisation)->caption()->text(), "Afficher la \nModélisation");
  EXPECT_FALSE(window().tile(ui::Tile::SpectreExporter)->isVisible());
  EXPECT_FALSE(state().affichage_graphique_loi);
  EXPECT_FALSE(window().lawPanel()->isVisible());
  EXPECT_TRUE(messageTexts().contains(LawScreen::kPrompt));
}

TEST_F(CalibrationTest, AnInvalidEntryBlocksLeavingAndChangesNothingElse) {
  entry(2)->setText("0,5");
  law().button(LawScreen::Retour)->button()->click();
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(warnings()[0].contains("pour la cuve 3 n'est pas correcte"));
  EXPECT_TRUE(law().isShown());
  EXPECT_TRUE(law().panel()->isVisible());
  EXPECT_TRUE(table().frame()->isVisible());
  EXPECT_FALSE(window().menuPanel()->isVisible());
  EXPECT_FALSE(window().infoBar()->isVisible());
  EXPECT_TRUE(messageTexts().contains(LawScreen::kPrompt));
  EXPECT_TRUE(lawEnabled(LawScreen::Retour));
}

TEST_F(CalibrationTest, LeavingBringsTheMainMenuAndTheInfoBarBackAndReenteringKeepsEverything) {
  window().infoBar()->setStatus("Mesure terminée !");
  measure(0, "120\r\n");
  measure(3, "480\r\n");
  typeReturn(0, "0.01");
  typeReturn(3, "0.04");
  entry(5)->setText("  7e-3");  // not validated by Return
  entry(6)->setText("");
  table().unitBox()->setCurrentIndex(1);
  emit table().unitBox()->activated(1);
  cal().cuvetteX().absorbanceText()->setText("0.250");
  state().affichage_graphique_loi = true;
  state().afficher_modelisation = true;
  window().lawPanel()->show();
  window().tile(ui::Tile::LoiExporter)->show();

  law().button(LawScreen::Retour)->button()->click();
  EXPECT_FALSE(law().isShown());
  EXPECT_FALSE(law().panel()->isVisible());
  EXPECT_FALSE(table().frame()->isVisible());
  EXPECT_TRUE(window().menuPanel()->isVisible());
  EXPECT_EQ(window().menuPanel()->pos(), QPoint(38, state().pad_y));
  EXPECT_TRUE(window().infoBar()->isVisible());
  const QRect centre = window().centreArea()->geometry();
  EXPECT_EQ(window().infoBar()->geometry().top(), centre.bottom() + 1 + state().pad_y);
  EXPECT_EQ(window().infoBar()->text(), "Mesure terminée !");
  EXPECT_EQ(window().mediaPictureRole(), "image_cuve");
  EXPECT_TRUE(messageTexts().isEmpty());
  EXPECT_FALSE(window().lawPanel()->isVisible());
  EXPECT_FALSE(window().tile(ui::Tile::LoiExporter)->isVisible());
  EXPECT_FALSE(state().affichage_graphique_loi);
  EXPECT_FALSE(state().afficher_modelisation);
  // The leaving validation read the unvalidated entry.
  EXPECT_EQ(state().concentrations[5], 7e-3);

  law().loi();
  const char* const texts[] = {"0.01", "", "", "0.04", "", "  7e-3", ""};
  const char* const absTexts[] = {"0.120", "", "", "0.480", "", "", ""};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(entry(i)->text(), texts[i]);
    EXPECT_EQ(absText(i), absTexts[i]);
  }
  EXPECT_EQ(table().unitBox()->currentText(), "mmol/L");
  EXPECT_EQ(state().unite, "mmol/L");
  EXPECT_EQ(cal().cuvetteX().absorbanceText()->text(), "0.250");
  EXPECT_EQ(state().liste_concentrations, (std::vector<double>{0.01, 0.04}));
  EXPECT_FALSE(window().lawPanel()->isVisible());
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(CalibrationTest, TheLawMenuEnableOperationsFollowTheirRules) {
  law().desactive_menu_loi();
  for (int b = 0; b < LawScreen::kButtonCount; ++b) {
    ui::ImageButton* button = law().button(LawScreen::Button(b));
    EXPECT_FALSE(button->button()->isEnabled());
    EXPECT_TRUE(button->disabledImage()->isVisible());
    EXPECT_EQ(captionColour(button), "#525252");
  }
  // Enables the graph and model buttons too, without a pair: callers correct it.
  law().active_menu_loi();
  for (int b = 0; b < LawScreen::kButtonCount; ++b) {
    ui::ImageButton* button = law().button(LawScreen::Button(b));
    EXPECT_TRUE(button->button()->isVisible());
    EXPECT_FALSE(button->disabledImage()->isVisible());
    EXPECT_EQ(captionColour(button), "black");
  }
  law().desactive_btn_graphique();
  EXPECT_FALSE(lawEnabled(LawScreen::Graphique));
  EXPECT_FALSE(lawEnabled(LawScreen::Modelisation));
  EXPECT_TRUE(lawEnabled(LawScreen::Effacer));
  law().active_btn_graphique();
  EXPECT_TRUE(lawEnabled(LawScreen::Graphique));
  EXPECT_TRUE(lawEnabled(LawScreen::Modelisation));
}

TEST_F(MeasurementTest, TheMainMenuLawButtonOpensTheLawScreenOverTheCuvettePicture) {
  state().blanc = true;
  m_app->wavelength().action(QStringLiteral("630 nm"));
  m_app->menu()->activer_btn_menu();
  ASSERT_TRUE(enabled(ui::MainMenu::Loi));
  window().spectrumPanel()->show();
  const ui::Tile spectrumTiles[] = {ui::Tile::SpectreExporter, ui::Tile::EnregistrerGraphique,
                                    ui::Tile::CercleChromatique};
  for (ui::Tile tile : spectrumTiles) window().tile(tile)->show();
  m_app->menu()->enter_btn_loi();  // the hover help hides the spectrum graph
  m_app->menu()->button(ui::MainMenu::Loi)->button()->click();
  EXPECT_TRUE(m_app->calibration().law().isShown());
  for (ui::Tile tile : spectrumTiles) EXPECT_FALSE(window().tile(tile)->isVisible());
  EXPECT_FALSE(window().spectrumPanel()->isVisible());
  EXPECT_EQ(window().mediaPictureRole(), "image_cuve");
  EXPECT_EQ(messageTexts(), QStringList{LawScreen::kPrompt});
}

}  // namespace
}  // namespace ocrelis::test
