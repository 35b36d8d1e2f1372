/*
 * Exercises the main menu's six image buttons through the application fixture: where the buttons
 * and captions sit, which state flags enable each button, how enabled and disabled buttons look,
 * and what hovering each button does to the info bar, the media picture, the prompt box and the
 * spectrum graph. The fixture class adds helpers that send enter and leave events to a button's
 * inner widget and read all six enabled states in enum order. Two more helpers show the spectrum
 * panel with its three tiles or check that all of them are visible. Each test sets flags on the
 * shared state and then calls activer_btn_menu, so the buttons reflect those flags.
 */
#include <QEnterEvent>
#include <QGraphicsPixmapItem>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "support/AppFixture.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/MainMenu.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {
namespace {

using ui::MainMenu;
// The tiles that go with the spectrum graph. showSpectrumGraph shows them with the panel, and
// spectrumGraphShown needs all three visible, so a hover test can tell whether a help hid the
// whole graph or kept it.
constexpr std::array kSpectrumTiles{ui::Tile::SpectreExporter, ui::Tile::EnregistrerGraphique,
                                    ui::Tile::CercleChromatique};

class MainMenuTest : public AppFixture {
 protected:
  MainMenu& menu() { return *m_app->menu(); }
  ui::ImageButton* button(MainMenu::Button b) { return menu().button(b); }

  // Pointer events as the toolkit delivers them to the button.
  void enter(MainMenu::Button b) {
    // The local, scene and global positions are all (5, 5), inside the button. sendEvent delivers
    // the event synchronously, so the hover handler has already run when the next expectation is
    // checked.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button(b)->button(), &event);
  }
  void leave(MainMenu::Button b) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(button(b)->button(), &event);
  }

  // Index i is cast straight to MainMenu::Button. This relies on the enum values 0 to 5 following
  // the order zero, spectre, onde, absorbance, loi, cinetique used by the expected arrays below.
  std::array<bool, 6> enabledStates() {
    std::array<bool, 6> s{};
    for (int i = 0; i < 6; ++i) s[i] = button(MainMenu::Button(i))->isEnabledState();
    return s;
  }
  void showSpectrumGraph() {
    window().spectrumPanel()->show();
    for (ui::Tile t : kSpectrumTiles) window().tile(t)->show();
  }
  bool spectrumGraphShown() {
    return window().spectrumPanel()->isVisible() &&
           std::all_of(kSpectrumTiles.begin(), kSpectrumTiles.end(),
                       [&](ui::Tile t) { return window().tile(t)->isVisible(); });
  }
};

TEST_F(MainMenuTest, StandsTheSixButtonsAndCaptionsAtTheirPlaces) {
  struct Row {
    MainMenu::Button b;
    const char* name;
    QPoint at;
    const char* caption;
    QPoint captionAt;
  };
  // Each row pairs a button's object name and top-left corner in the menu panel with its caption
  // text and caption corner. The buttons form two columns at x 60 and 240, in rows at y 10, 140
  // and 270, 130 apart, and every caption sits 82 below its button.
  const Row rows[] = {
      {MainMenu::Zero, "btn_zero", {60, 10}, "Réglage du zéro", {28, 92}},
      {MainMenu::Spectre, "btn_spectre", {240, 10}, "Spectre d'absorption", {190, 92}},
      {MainMenu::Onde, "btn_onde", {60, 140}, "Choisir la longueur\nd'onde", {20, 222}},
      {MainMenu::Absorbance, "btn_absorbance", {240, 140}, "Mesure de\nl'absorbance", {225, 222}},
      {MainMenu::Loi, "btn_loi", {60, 270}, "Loi de\nBeer-Lambert", {40, 352}},
      {MainMenu::Cinetique, "btn_cinetique", {240, 270}, "Cinétique", {235, 352}},
  };
  menu().activer_btn_menu();
  state().connexion = true;
  state().blanc = true;
  state().selectWavelength("415 nm");
  // This second call comes after connexion, blanc and a wavelength are all set, so it enables all
  // six buttons and the layout is checked on them.
  menu().activer_btn_menu();
  QWidget* panel = window().menuPanel();
  for (const Row& r : rows) {
    ui::ImageButton* b = button(r.b);
    EXPECT_EQ(b->button()->objectName(), r.name);
    EXPECT_EQ(b->button()->mapTo(panel, QPoint(0, 0)), r.at) << r.name;
    // The greyed image sits at the same corner as its button, so when it is shown it covers the
    // button exactly.
    EXPECT_EQ(b->disabledImage()->pos(), QPointF(r.at)) << r.name;
    EXPECT_EQ(b->caption()->text(), QString::fromUtf8(r.caption));
    EXPECT_EQ(b->caption()->mapTo(panel, QPoint(0, 0)), r.captionAt) << r.name;
    EXPECT_EQ(b->caption()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(b->button()->cursor().shape(), Qt::PointingHandCursor);
  }
}

TEST_F(MainMenuTest, EnablesEachButtonByItsOwnRule) {
  struct Case {
    bool connexion;
    bool blanc;
    const char* wavelength;
    std::array<bool, 6> expected;  // zero, spectre, onde, absorbance, loi, cinetique
  };
  // The rows read the rules off. Zero needs connexion alone. Spectre and onde need blanc, even
  // without connexion (fifth row). Absorbance, loi and cinetique need a selected wavelength, even
  // with neither flag set (last row).
  const Case cases[] = {
      {false, false, "", {false, false, false, false, false, false}},
      {true, false, "", {true, false, false, false, false, false}},
      {true, true, "", {true, true, true, false, false, false}},
      {true, true, "415 nm", {true, true, true, true, true, true}},
      {false, true, "", {false, true, true, false, false, false}},
      {false, false, "450 nm", {false, false, false, true, true, true}},
  };
  for (const Case& c : cases) {
    // Start every case from all off. activer_btn_menu only turns buttons on, as the next test
    // shows, so without this reset an earlier case would leave its buttons enabled here.
    menu().desactiver_btn_menu();
    state().connexion = c.connexion;
    state().blanc = c.blanc;
    state().selectWavelength(c.wavelength);
    menu().activer_btn_menu();
    EXPECT_EQ(enabledStates(), c.expected)
        << c.connexion << " " << c.blanc << " '" << c.wavelength << "'";
  }
}

TEST_F(MainMenuTest, ShowsEnabledAndDisabledPresentations) {
  state().connexion = true;
  menu().activer_btn_menu();
  // Only the zero: black caption, button on the panel, greyed image hidden.
  ui::ImageButton* zero = button(MainMenu::Zero);
  EXPECT_TRUE(zero->button()->isVisible());
  EXPECT_FALSE(zero->disabledImage()->isVisible());
  zero->caption()->ensurePolished();
  // ensurePolished applies the style before the palette is read. Without it the caption colour
  // might not yet reflect the enabled or disabled look.
  EXPECT_EQ(zero->caption()->palette().color(QPalette::WindowText), QColor(Qt::black));
  for (MainMenu::Button b : {MainMenu::Spectre, MainMenu::Onde, MainMenu::Absorbance, MainMenu::Loi,
                             MainMenu::Cinetique}) {
    EXPECT_TRUE(button(b)->button()->isVisible());  // in place, for a screen reader
    EXPECT_FALSE(button(b)->button()->isEnabled());
    EXPECT_TRUE(button(b)->disabledImage()->isVisible());
    button(b)->caption()->ensurePolished();
    EXPECT_EQ(button(b)->caption()->palette().color(QPalette::WindowText), QColor("#525252"));
  }
  // A rule that does not hold leaves its buttons alone.
  state().connexion = false;
  // With connexion now false, activer_btn_menu still leaves zero enabled: a rule that no longer
  // holds does not disable its button.
  menu().activer_btn_menu();
  EXPECT_TRUE(zero->isEnabledState());
  menu().desactiver_btn_menu();
  // desactiver_btn_menu turns all six off, whatever the state.
  EXPECT_EQ(enabledStates(), (std::array<bool, 6>{}));
}

TEST_F(MainMenuTest, ZeroHelpExplainsAndPreparesTheMediaPanel) {
  state().connexion = true;
  menu().activer_btn_menu();
  showSpectrumGraph();
  // An old prompt box, so the test can see the zero help replace it rather than add a second one.
  window().drawPromptBox("ancienne boîte", 100, false);
  enter(MainMenu::Zero);
  EXPECT_EQ(window().infoBar()->style(), ui::InfoBar::Style::Help);
  EXPECT_EQ(window().infoBar()->text(), MainMenu::helpText(MainMenu::Zero));
  // The help uses a no-break space before the quoted word and a typographic apostrophe. These two
  // checks fail if either is replaced by a plain character.
  EXPECT_TRUE(window().infoBar()->text().contains(QString::fromUtf8("appelé\u00A0\"blanc\"")));
  EXPECT_TRUE(window().infoBar()->text().contains(QString::fromUtf8("l’absorbance")));
  EXPECT_EQ(window().mediaPictureRole(), "image_blanc");
  // Message items come back as the rectangle first, then the title, so exactly two items means
  // exactly one box.
  const auto items = window().medias()->itemsTagged(ui::Canvas::kMessage);
  ASSERT_EQ(items.size(), 2);  // the old box went
  EXPECT_EQ(dynamic_cast<QGraphicsRectItem*>(items[0])->rect().bottom(), 100);
  auto* title = dynamic_cast<ui::CanvasText*>(items[1]);
  EXPECT_EQ(title->text(), "Insérez une cuve contenant\nle solvant");
  EXPECT_EQ(title->pos(), QPointF(86, 30));
  // The zero help hides the spectrum panel together with its tiles.
  EXPECT_FALSE(window().spectrumPanel()->isVisible());
  EXPECT_FALSE(window().tile(ui::Tile::CercleChromatique)->isVisible());
  // Leaving keeps the help on screen.
  leave(MainMenu::Zero);
  EXPECT_EQ(window().infoBar()->text(), MainMenu::helpText(MainMenu::Zero));
  EXPECT_EQ(window().medias()->itemsTagged(ui::Canvas::kMessage).size(), 2);
}

TEST_F(MainMenuTest, HelpOfEachButtonSetsItsPictureAndPrompt) {
  state().connexion = true;
  state().blanc = true;
  state().selectWavelength("415 nm");
  menu().activer_btn_menu();
  struct Case {
    MainMenu::Button b;
    const char* picture;
    const char* prompt;  // nullptr: messages cleared, no box
  };
  const Case cases[] = {
      {MainMenu::Spectre, "image_cuve", "Insérez une cuve contenant une\nespèce chimique colorée"},
      {MainMenu::Absorbance, "image_cuve",
       "Insérez une cuve contenant une\nespèce chimique colorée"},
      {MainMenu::Loi, "image_intro", nullptr},
      {MainMenu::Cinetique, "image_intro", nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts from a non-default picture, an old box and a shown spectrum, so every
    // change the help makes can be seen.
    window().setMediaPicture("mesure_cuve");
    window().drawPromptBox("ancienne", 100, false);
    showSpectrumGraph();
    enter(c.b);
    EXPECT_EQ(window().infoBar()->text(), MainMenu::helpText(c.b));
    EXPECT_EQ(window().mediaPictureRole(), c.picture);
    const auto items = window().medias()->itemsTagged(ui::Canvas::kMessage);
    // A nullptr prompt marks Loi and Cinetique: their help clears all messages and goes back to
    // the intro picture.
    if (c.prompt) {
      ASSERT_EQ(items.size(), 2);
      EXPECT_EQ(dynamic_cast<ui::CanvasText*>(items[1])->text(), QString::fromUtf8(c.prompt));
      // The title of these prompts sits at x 60, where the zero prompt's title sits at x 86.
      EXPECT_EQ(dynamic_cast<ui::CanvasText*>(items[1])->pos(), QPointF(60, 30));
    } else {
      EXPECT_TRUE(items.isEmpty());
    }
    EXPECT_FALSE(window().spectrumPanel()->isVisible());
  }
}

TEST_F(MainMenuTest, WavelengthHelpLeavesAShownSpectrumInPlace) {
  state().connexion = true;
  state().blanc = true;
  menu().activer_btn_menu();
  showSpectrumGraph();
  window().setMediaPicture("mesure_cuve");
  window().drawPromptBox("boîte", 100, false);
  // Blanc is set but no wavelength is, and Onde is enabled. Its help changes only the info bar
  // text and leaves the graph, the picture and the two-item box as they were.
  enter(MainMenu::Onde);
  EXPECT_EQ(window().infoBar()->text(),
            "Il faut choisir la longueur d'onde correspondant au maximum d'absorption sur le "
            "spectre d'absorption.");
  EXPECT_TRUE(spectrumGraphShown());
  EXPECT_EQ(window().mediaPictureRole(), "mesure_cuve");
  EXPECT_EQ(window().medias()->itemsTagged(ui::Canvas::kMessage).size(), 2);
}

TEST_F(MainMenuTest, SuppressesOneHelpAfterAMeasurement) {
  state().connexion = true;
  state().blanc = true;
  state().selectWavelength("415 nm");
  menu().activer_btn_menu();
  // A status text that the suppressed help must leave on screen.
  window().infoBar()->setStatus("Le réglage du zéro est terminé !");

  // Right after a zero: the first entry into the spectrum button shows nothing.
  state().survol_btn = false;
  // With survol_btn false, this first Spectre entry swallows its help and sets the flag to true.
  // The second entry then shows the help.
  enter(MainMenu::Spectre);
  EXPECT_EQ(window().infoBar()->text(), "Le réglage du zéro est terminé !");
  EXPECT_TRUE(state().survol_btn);
  enter(MainMenu::Spectre);
  EXPECT_EQ(window().infoBar()->text(), MainMenu::helpText(MainMenu::Spectre));

  // After an absorbance: the law help shows at once and leaves the flag alone, so the zero's
  // help is still suppressed once.
  state().survol_btn = false;
  enter(MainMenu::Loi);
  EXPECT_EQ(window().infoBar()->text(), MainMenu::helpText(MainMenu::Loi));
  EXPECT_FALSE(state().survol_btn);
  // Zero uses up the flag that Loi left false. The text keeps the law help and the flag becomes
  // true.
  enter(MainMenu::Zero);
  EXPECT_EQ(window().infoBar()->text(), MainMenu::helpText(MainMenu::Loi));
  EXPECT_TRUE(state().survol_btn);
}

// The fixture starts with no flags set, so nothing is enabled. Entering each button must change
// neither the text, nor the flag, nor the intro picture.
TEST_F(MainMenuTest, DisabledButtonShowsNoHelpAndKeepsTheFlag) {
  // Nothing enabled: the buttons stay in place, inactive.
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(button(MainMenu::Button(i))->button()->isEnabled());
  }
  state().survol_btn = false;
  const QString before = window().infoBar()->text();
  for (int i = 0; i < 6; ++i) enter(MainMenu::Button(i));
  EXPECT_EQ(window().infoBar()->text(), before);
  EXPECT_FALSE(state().survol_btn);
  EXPECT_EQ(window().mediaPictureRole(), "image_intro");
}

}  // namespace
}  // namespace ocrelis::test
