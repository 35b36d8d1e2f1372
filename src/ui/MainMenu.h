#pragma once

#include <QObject>
#include <array>
#include <functional>

namespace ocrelis::core {
struct AppState;
}
namespace ocrelis::ui {

class ImageButton;
class Look;
class MainWindow;
class Pictures;

// The six image buttons of the main menu, their enable rules and their hover help.
class MainMenu : public QObject {
  Q_OBJECT
 public:
  enum Button { Zero, Spectre, Onde, Absorbance, Loi, Cinetique };
  static constexpr int kButtonCount = 6;

  MainMenu(core::AppState& state, MainWindow& window, const Look& look, const Pictures& pictures);

  // Disables all six buttons, whatever the flags.
  void desactiver_btn_menu();
  // Enables each button whose rule holds; a rule that does not hold leaves its buttons alone.
  void activer_btn_menu();

  void enter_btn_zero();
  void enter_btn_spectre();
  void enter_btn_onde();
  void enter_btn_absorbance();
  void enter_btn_loi();
  void enter_btn_cinetique();
  // Leaving a button binds nothing: its hover help stays on screen.

  // The operation a click on an enabled button runs.
  void setAction(Button button, std::function<void()> action);
  ImageButton* button(Button button) const { return m_buttons[button]; }

  static const QString& helpText(Button button);

 private:
  // One-shot suppression shared by the zero, spectrum and absorbance buttons: true when the
  // help may show; otherwise re-arms it.
  bool consumeSurvol();
  void showHelp(Button button, const QString& picture, const QString& promptTitle, int promptX);

  core::AppState& m_state;
  MainWindow& m_window;
  std::array<ImageButton*, kButtonCount> m_buttons{};
};

}  // namespace ocrelis::ui
