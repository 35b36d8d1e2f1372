#include <QAccessible>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "support/AppFixture.h"
#include "ui/Announcement.h"
#include "ui/FocusRing.h"
#include "ui/ImageButton.h"
#include "ui/MainMenu.h"
#include "ui/ShortcutMap.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {
namespace {

using ui::MainMenu;

class KeyboardTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    window().activateWindow();
    state().connexion = true;
    m_app->menu()->activer_btn_menu();
  }
  ui::ImageButton* button(MainMenu::Button b) { return m_app->menu()->button(b); }
  static QAccessibleInterface* accessible(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
  }
};

TEST_F(KeyboardTest, TheRingShowsForTheKeyboardOnlyAndStandsOutsideTheWidget) {
  QPushButton* zero = button(MainMenu::Zero)->button();
  struct Case {
    Qt::FocusReason reason;
    bool ring;
  };
  const Case cases[] = {{Qt::TabFocusReason, true},
                        {Qt::MouseFocusReason, false},
                        {Qt::BacktabFocusReason, true},
                        {Qt::ShortcutFocusReason, true}};
  for (const Case& c : cases) {
    window().setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    zero->setFocus(c.reason);
    QApplication::processEvents();
    QWidget* ring = ui::FocusRing::install().ring();
    EXPECT_EQ(ring != nullptr, c.ring) << c.reason;
    if (ring) {
      const int margin = 2 * ui::FocusRing::kBand;
      EXPECT_EQ(ring->geometry(), zero->geometry().adjusted(-margin, -margin, margin, margin));
      EXPECT_EQ(ring->parentWidget(), zero->parentWidget());
    }
  }
}

TEST_F(KeyboardTest, PictureButtonsActOnSpaceAndReturnOnlyWhileEnabled) {
  int clicks = 0;
  m_app->menu()->setAction(MainMenu::Zero, [&] { ++clicks; });
  QPushButton* zero = button(MainMenu::Zero)->button();
  EXPECT_EQ(zero->focusPolicy(), Qt::TabFocus);
  zero->setFocus(Qt::TabFocusReason);
  QTest::keyClick(zero, Qt::Key_Return);
  QTest::keyClick(zero, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
  // A click on the caption is a click on the button.
  QTest::mouseClick(button(MainMenu::Zero)->caption(), Qt::LeftButton);
  EXPECT_EQ(clicks, 3);
  button(MainMenu::Zero)->setEnabledState(false);
  QTest::keyClick(zero, Qt::Key_Return);
  QTest::mouseClick(button(MainMenu::Zero)->caption(), Qt::LeftButton);
  EXPECT_EQ(clicks, 3);
}

TEST_F(KeyboardTest, KeyboardFocusOnAMenuButtonShowsItsHoverHelp) {
  QPushButton* zero = button(MainMenu::Zero)->button();
  zero->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(window().mediaPictureRole(), QStringLiteral("image_blanc"));
}

TEST_F(KeyboardTest, EveryMenuButtonIsNamedAndADisabledOneStaysInTheTreeAsUnavailable) {
  const char* names[] = {
      "Réglage du zéro",        "Spectre d'absorption", "Choisir la longueur d'onde",
      "Mesure de l'absorbance", "Loi de Beer-Lambert",  "Cinétique"};
  for (int i = 0; i < MainMenu::kButtonCount; ++i) {
    QAccessibleInterface* a = accessible(button(MainMenu::Button(i))->button());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(names[i]));
    EXPECT_TRUE(a->text(QAccessible::Description)
                    .startsWith(MainMenu::helpText(MainMenu::Button(i)).simplified().left(20)));
    EXPECT_TRUE(a->text(QAccessible::Description).contains(QStringLiteral("Ctrl+%1").arg(i + 1)));
    // Only the zero is enabled with the link up.
    EXPECT_EQ(a->state().disabled, i != MainMenu::Zero) << names[i];
    EXPECT_FALSE(a->state().invisible) << names[i];
  }
}

TEST_F(KeyboardTest, MenuShortcutsFollowTheEnableRulesAndNeverActWhileHeld) {
  std::vector<int> ran;
  for (int i = 0; i < MainMenu::kButtonCount; ++i) {
    m_app->menu()->setAction(MainMenu::Button(i), [&ran, i] { ran.push_back(i); });
  }
  ui::ShortcutMap& map = window().shortcuts();
  EXPECT_EQ(map.keys(QStringLiteral("btn_zero")), QKeySequence(Qt::CTRL | Qt::Key_1));
  EXPECT_EQ(map.keys(QStringLiteral("btn_cinetique")), QKeySequence(Qt::CTRL | Qt::Key_6));
  EXPECT_TRUE(map.trigger(QStringLiteral("btn_zero")));
  EXPECT_FALSE(map.trigger(QStringLiteral("btn_spectre")));  // disabled: nothing happens
  bool held = true;
  map.setHeld([&] { return held; });
  EXPECT_FALSE(map.trigger(QStringLiteral("btn_zero")));
  held = false;
  // Another screen adds its own key under its own name.
  int printed = 0;
  map.add(
      QStringLiteral("imprimer"), QKeySequence(Qt::CTRL | Qt::Key_P), [] { return true; },
      [&] { ++printed; });
  EXPECT_TRUE(map.trigger(QStringLiteral("imprimer")));
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(ran, std::vector<int>{MainMenu::Zero});
}

TEST_F(KeyboardTest, ToolTilesTakeFocusActAtTheirCentreAndAreButtonsToAScreenReader) {
  ui::ToolTile* tile = window().tile(ui::Tile::CercleChromatique);
  std::vector<QPoint> at;
  tile->setAction([&](QPoint p) { at.push_back(p); });
  tile->show();
  EXPECT_EQ(tile->focusPolicy(), Qt::TabFocus);
  for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Menu}) QTest::keyClick(tile, Qt::Key(key));
  QTest::keyClick(tile, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at.front(), tile->mapToGlobal(tile->rect().center()));
  QAccessibleInterface* a = accessible(tile);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
  ASSERT_NE(a->actionInterface(), nullptr);
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(at.size(), 5u);
}

TEST_F(KeyboardTest, AnAnnouncementNamesTheShowerFocusesItAndSendsTheNextTabOn) {
  std::vector<std::pair<QWidget*, QString>> said;
  ui::setAnnouncementRecorder([&](QWidget& w, const QString& s) { said.emplace_back(&w, s); });
  state().blanc = true;
  m_app->menu()->activer_btn_menu();
  QWidget* medias = window().medias();
  QPushButton* spectre = button(MainMenu::Spectre)->button();
  ui::announce(*medias, QStringLiteral("Absorbance : ") + ui::spokenNumber(QStringLiteral("0.524")),
               spectre);
  QApplication::processEvents();
  ui::setAnnouncementRecorder(nullptr);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].second, QStringLiteral("Absorbance : 0,524"));
  EXPECT_EQ(accessible(medias)->text(QAccessible::Name), QStringLiteral("Absorbance : 0,524"));
  EXPECT_TRUE(medias->hasFocus());
  QTest::keyClick(medias, Qt::Key_Tab);
  EXPECT_TRUE(spectre->hasFocus());
}

}  // namespace
}  // namespace ocrelis::test
