#pragma once

#include <QString>
#include <array>

#include "ui/AppContext.h"

class QLabel;

namespace ocrelis::ui {
class Canvas;
class ImageButton;
}  // namespace ocrelis::ui

namespace ocrelis::calibration {

class Calibration;

// The law screen: the law menu in place of the main menu, the calibration table in place of
// the info bar, a prompt box on the media panel (under the calibration graph when it shows).
class LawScreen {
 public:
  enum Button { Graphique, Modelisation, Effacer, Retour };
  static constexpr int kButtonCount = 4;

  // Caption texts of the graph and model buttons; the capital M only on entering the screen.
  static const QString kAfficherGraphique;
  static const QString kMasquerGraphique;
  static const QString kAfficherModelisationEntree;
  static const QString kAfficherModelisation;
  static const QString kMasquerModelisation;
  static const QString kPrompt;

  LawScreen(ui::AppContext context, Calibration& calibration);

  // The command of the main menu's law button.
  void loi();
  // The command of the return button; an invalid concentration entry keeps the screen.
  void retour_menu();
  // Back to the main menu without reading the entries (a lesson replaces them).
  void leave();

  // Around a measurement from the table or the X column.
  void desactive_menu_loi();
  void active_menu_loi();
  // The graph and model buttons only.
  void active_btn_graphique();
  void desactive_btn_graphique();

  void setGraphCaption(const QString& text);
  void setModelCaption(const QString& text);

  // The law screen's prompt box on a cleared media panel over the cuvette picture.
  void drawPrompt();

  bool isShown() const { return m_shown; }
  ui::Canvas* panel() const { return m_panel; }
  ui::ImageButton* button(Button button) const { return m_buttons[button]; }

 private:
  ui::AppContext m_ctx;
  Calibration& m_cal;
  ui::Canvas* m_panel;
  QLabel* m_title;
  std::array<ui::ImageButton*, kButtonCount> m_buttons{};
  bool m_shown = false;
};

}  // namespace ocrelis::calibration
