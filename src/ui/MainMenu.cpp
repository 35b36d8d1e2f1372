/*
 * Builds the six menu buttons from a table and gives each a hover handler, a Ctrl+digit shortcut
 * and an accessible description. The buttons are then enabled in stages from the application
 * state. Hover handlers fill the info bar and the centre area with help. For three of the buttons,
 * the state's survol_btn flag gates whether that help is shown.
 */
#include "ui/MainMenu.h"

#include <algorithm>
#include <vector>

#include "core/AppState.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ShortcutMap.h"

namespace ocrelis::ui {

namespace {

// In the order of MainMenu::Button.
const ImageButtonRow kRows[MainMenu::kButtonCount] = {
    {"btn_zero",
     {60, 10},
     "icone_zero",
     "icone_zero_desactive",
     "icone_titre_11",
     "Réglage du zéro",
     {28, 92}},
    {"btn_spectre",
     {240, 10},
     "icone_spectre_active",
     "icone_spectre_desactive",
     "icone_titre_12",
     "Spectre d'absorption",
     {190, 92}},
    {"btn_onde",
     {60, 140},
     "icone_onde_active",
     "icone_onde_desactive",
     "icone_titre_21",
     "Choisir la longueur\nd'onde",
     {20, 222}},
    {"btn_absorbance",
     {240, 140},
     "icone_abs_active",
     "icone_abs_desactive",
     "icone_titre_22",
     "Mesure de\nl'absorbance",
     {225, 222}},
    {"btn_loi",
     {60, 270},
     "icone_loi_active",
     "icone_loi_desactive",
     "icone_titre_13",
     "Loi de\nBeer-Lambert",
     {40, 352}},
    {"btn_cinetique",
     {240, 270},
     "icone_cinetique_active",
     "icone_cinetique_desactive",
     "icone_titre_23",
     "Cinétique",
     {235, 352}},
};

// Prompt-box titles; the line break is where the title wraps.
const QString kPromptSolvant = QStringLiteral("Insérez une cuve contenant\nle solvant");
const QString kPromptColoree =
    QStringLiteral("Insérez une cuve contenant une\nespèce chimique colorée");

}  // namespace

// The button must be one of the kButtonCount values, since it indexes the table unchecked.
const QString& MainMenu::helpText(Button button) {
  // Typographic apostrophes where the help uses them; a non-breaking space before the quoted
  // "blanc".
  static const QString kTexts[kButtonCount] = {
      QStringLiteral("Faire le zéro consiste à mesurer l’absorbance de l’ensemble (cuve + "
                     "solvant) appelé\u00A0\"blanc\", afin\nde ne pas en tenir compte lors de la "
                     "mesure de l'absorbance d'une espèce chimique colorée."),
      QStringLiteral("Le spectre d'absorption permet de déterminer la longueur d'onde "
                     "correspondant au maximum \nd'absorption d'une espèce chimique colorée."),
      QStringLiteral("Il faut choisir la longueur d'onde correspondant au maximum d'absorption sur "
                     "le spectre d'absorption."),
      QStringLiteral("L’absorbance (A) est la quantité de lumière absorbée par une espèce chimique "
                     "colorée à la \nlongueur d'onde sélectionnée."),
      QStringLiteral("La loi de Beer-Lambert permet d'établir un lien entre la valeur de "
                     "l'absorbance A d'une espèce \nchimique colorée et sa concentration C."),
      QStringLiteral("Un suivi cinétique consiste à mesurer l’absorbance d’une espèce chimique "
                     "colorée au cours du\ntemps."),
  };
  return kTexts[button];
}

MainMenu::MainMenu(core::AppState& state, MainWindow& window, const Look& look,
                   const Pictures& pictures)
    : QObject(&window), m_state(state), m_window(window) {
  // Buttons come back one per row in table order, so each lands at its Button index only while
  // kRows follows the enum.
  const std::vector<ImageButton*> buttons =
      addImageButtons(*window.menuPanel(), kRows, pictures, look);
  std::copy(buttons.begin(), buttons.end(), m_buttons.begin());
  m_buttons[Zero]->setOnEnter([this] { enter_btn_zero(); });
  m_buttons[Spectre]->setOnEnter([this] { enter_btn_spectre(); });
  m_buttons[Onde]->setOnEnter([this] { enter_btn_onde(); });
  m_buttons[Absorbance]->setOnEnter([this] { enter_btn_absorbance(); });
  m_buttons[Loi]->setOnEnter([this] { enter_btn_loi(); });
  m_buttons[Cinetique]->setOnEnter([this] { enter_btn_cinetique(); });
  // Ctrl+1 ... Ctrl+6 in the menu's order, each under its button's enable rule.
  for (int i = 0; i < kButtonCount; ++i) {
    // Qt::Key_1 + i runs from Key_1 at i = 0 to Key_6 at i = 5, so Zero gets Ctrl+1 and Cinetique
    // gets Ctrl+6.
    const QKeySequence keys(Qt::CTRL | Qt::Key(Qt::Key_1 + i));
    window.shortcuts().addButton(kRows[i].name, keys, *m_buttons[i]);
    // The empty name keeps the caption as the spoken name. The description is the help text with
    // its line breaks folded by simplified, then the shortcut's shown text in brackets.
    m_buttons[i]->setAccessibleText({}, helpText(Button(i)).simplified() + QStringLiteral(" (") +
                                            ShortcutMap::shownText(keys) + QLatin1Char(')'));
  }
}

void MainMenu::setAction(Button button, std::function<void()> action) {
  m_buttons[button]->setAction(std::move(action));
}

void MainMenu::desactiver_btn_menu() {
  // Calling this and then activer_btn_menu resets the menu to match the state.
  for (ImageButton* b : m_buttons) b->setEnabledState(false);
}

void MainMenu::activer_btn_menu() {
  // Enabling goes in three steps: a connection enables the zero button, a blank adds the spectrum
  // and wavelength buttons, and a selected wavelength adds the last three. Nothing here disables a
  // button.
  if (m_state.connexion.load()) m_buttons[Zero]->setEnabledState(true);
  if (m_state.blanc) {
    m_buttons[Spectre]->setEnabledState(true);
    m_buttons[Onde]->setEnabledState(true);
  }
  if (!m_state.longueur_onde_selection.empty()) {
    m_buttons[Absorbance]->setEnabledState(true);
    m_buttons[Loi]->setEnabledState(true);
    m_buttons[Cinetique]->setEnabledState(true);
  }
}

// While survol_btn is false, a call only sets it and returns false, so that hover shows no help;
// every later call returns true.
bool MainMenu::consumeSurvol() {
  if (m_state.survol_btn) return true;
  m_state.survol_btn = true;
  return false;
}

void MainMenu::showHelp(Button button, const QString& picture, const QString& promptTitle,
                        int promptX) {
  // The prompt box is drawn only when a title is given; the spectrum graph is always hidden.
  m_window.infoBar()->setHelp(helpText(button));
  m_window.setMediaPicture(picture);
  m_window.clearMessages();
  if (!promptTitle.isEmpty()) m_window.drawPromptBox(promptTitle, promptX, true);
  m_window.hideSpectrumGraph();
}

void MainMenu::enter_btn_zero() {
  if (consumeSurvol()) showHelp(Zero, QStringLiteral("image_blanc"), kPromptSolvant, 86);
}

void MainMenu::enter_btn_spectre() {
  if (consumeSurvol()) showHelp(Spectre, QStringLiteral("image_cuve"), kPromptColoree, 60);
}

// Ignores survol_btn and changes only the info bar.
void MainMenu::enter_btn_onde() {
  // A spectrum on view stays visible while the user chooses a wavelength.
  m_window.infoBar()->setHelp(helpText(Onde));
}

void MainMenu::enter_btn_absorbance() {
  if (consumeSurvol()) showHelp(Absorbance, QStringLiteral("image_cuve"), kPromptColoree, 60);
}

// Loi and Cinetique show their help on every hover, without a prompt box.
void MainMenu::enter_btn_loi() { showHelp(Loi, QStringLiteral("image_intro"), {}, 0); }

void MainMenu::enter_btn_cinetique() { showHelp(Cinetique, QStringLiteral("image_intro"), {}, 0); }

}  // namespace ocrelis::ui
