// A calibration as a class does it, over the real termios backend against the virtual
// instrument on a pseudo-terminal: zero, wavelength, three standards, leave and come back.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "calibration/Calibration.h"
#include "calibration/CalibrationTable.h"
#include "calibration/LawScreen.h"
#include "measure/WavelengthSelection.h"
#include "measure/Zero.h"
#include "support/AppFixture.h"
#include "support/StartOverPty.h"
#include "ui/Canvas.h"
#include "ui/ImageButton.h"
#include "ui/MainMenu.h"

namespace ocrelis::test {
namespace {

using ui::MainMenu;

TEST(CalibrationOverAPseudoTerminal, ThreeStandardsMeasuredSurviveLeavingAndReentering) {
  VirtualInstrumentTool tool({"--fast", "--seed", "7"});
  ScriptedDialogs dialogs;
  app::Application app(dialogs);
  ASSERT_NO_FATAL_FAILURE(startOverPty(app, tool));

  measureZero(app);
  app.wavelength().action(QStringLiteral("630 nm"));
  ASSERT_TRUE(app.menu()->button(MainMenu::Loi)->isEnabledState());
  app.menu()->button(MainMenu::Loi)->button()->click();
  calibration::CalibrationTable& table = app.calibration().table();
  calibration::LawScreen& law = app.calibration().law();
  ASSERT_TRUE(law.isShown());

  // Standards 1, 3 and 5 of the series, typed as a pupil would.
  const struct {
    int cuvette;
    const char* typed;
  } standards[] = {{1, "1e-6"}, {3, "4.0e-6"}, {5, " 8e-6 "}};
  for (const auto& s : standards) {
    tool.command("cuve " + std::to_string(s.cuvette));
    ASSERT_TRUE(tool.logged("ok"));
    QLineEdit* entry = table.entry(s.cuvette - 1);
    entry->setText(QString::fromLatin1(s.typed));
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::mouseClick(table.cuvetteButton(s.cuvette - 1)->button(), Qt::LeftButton);
    ASSERT_TRUE(awaitExchange(app));
  }
  const auto& state = app.state();
  ASSERT_EQ(state.liste_absorbances.size(), 3u);
  EXPECT_EQ(state.liste_concentrations, (std::vector<double>{1e-6, 4e-6, 8e-6}));
  // Beer-Lambert on the instrument: the absorbances grow with the concentration.
  EXPECT_LT(state.liste_absorbances[0].value(), state.liste_absorbances[1].value());
  EXPECT_LT(state.liste_absorbances[1].value(), state.liste_absorbances[2].value());
  EXPECT_TRUE(law.button(calibration::LawScreen::Graphique)->isEnabledState());
  QStringList shown;
  for (int i = 0; i < 7; ++i) shown << table.absorbanceText(i)->text();

  law.button(calibration::LawScreen::Retour)->button()->click();
  ASSERT_FALSE(law.isShown());
  app.menu()->button(MainMenu::Loi)->button()->click();
  ASSERT_TRUE(law.isShown());
  for (const auto& s : standards) {
    EXPECT_EQ(table.entry(s.cuvette - 1)->text(), QString::fromLatin1(s.typed));
    EXPECT_FALSE(table.absorbanceText(s.cuvette - 1)->text().isEmpty());
  }
  for (int i = 0; i < 7; ++i) EXPECT_EQ(table.absorbanceText(i)->text(), shown[i]);
  EXPECT_EQ(state.liste_absorbances.size(), 3u);
  EXPECT_TRUE(law.button(calibration::LawScreen::Graphique)->isEnabledState());
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_FALSE(app.window()->isDestroyed());
  app.end();
}

}  // namespace
}  // namespace ocrelis::test
