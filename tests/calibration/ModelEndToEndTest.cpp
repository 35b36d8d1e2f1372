// The proportional model read off real measurements: the virtual instrument on a
// pseudo-terminal, three standards, the model, then cuvette X.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "calibration/Calibration.h"
#include "calibration/CalibrationGraph.h"
#include "calibration/CalibrationTable.h"
#include "calibration/CuvetteX.h"
#include "calibration/LawScreen.h"
#include "calibration/core/ProportionalModel.h"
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

TEST(ModelOverAPseudoTerminal, TheConcentrationOfXMatchesTheSimulatedSample) {
  VirtualInstrumentTool tool({"--fast", "--seed", "11"});
  ScriptedDialogs dialogs;
  app::Application app(dialogs);
  ASSERT_NO_FATAL_FAILURE(startOverPty(app, tool));
  measureZero(app);
  app.wavelength().action(QStringLiteral("630 nm"));
  app.menu()->button(MainMenu::Loi)->button()->click();
  calibration::Calibration& cal = app.calibration();
  ASSERT_TRUE(cal.law().isShown());

  // Standards 2, 4 and 6 of the brilliant blue series (mol/L).
  const struct {
    int cuvette;
    const char* typed;
  } standards[] = {{2, "2e-6"}, {4, "6e-6"}, {6, "10e-6"}};
  for (const auto& s : standards) {
    tool.command("cuve " + std::to_string(s.cuvette));
    ASSERT_TRUE(tool.logged("ok"));
    QLineEdit* entry = cal.table().entry(s.cuvette - 1);
    entry->setText(QString::fromLatin1(s.typed));
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::mouseClick(cal.table().cuvetteButton(s.cuvette - 1)->button(), Qt::LeftButton);
    ASSERT_TRUE(awaitExchange(app));
  }
  cal.law().button(calibration::LawScreen::Modelisation)->button()->click();
  const core::AppState& state = app.state();
  ASSERT_TRUE(state.afficher_modelisation);
  ASSERT_TRUE(state.affichage_graphique_loi);

  tool.command("cuve X");
  ASSERT_TRUE(tool.logged("ok"));
  QTest::mouseClick(cal.cuvetteX().button(), Qt::LeftButton);
  ASSERT_TRUE(awaitExchange(app));
  ASSERT_GT(state.valeur_abs_cuveX.value(), 0.1);
  // The sample holds 5.3e-6 mol/L; the sensor's noise (0.0025 in absorbance) on four readings
  // of about 0.2 to 1.1 leaves a few percent at most.
  EXPECT_NEAR(state.valeur_concentration_cuveX, 5.3e-6, 0.03 * 5.3e-6);
  EXPECT_EQ(cal.cuvetteX().concentrationText()->text(),
            QString::fromStdString(
                calibration::xConcentrationOneDecimal(state.valeur_concentration_cuveX)));
  EXPECT_TRUE(cal.cuvetteX().concentrationText()->text().endsWith("e-6"));
  ASSERT_EQ(state.liste_valeur_concentration_cuveX.size(), 1u);
  EXPECT_EQ(state.liste_valeur_concentration_cuveX[0], state.valeur_concentration_cuveX);
  EXPECT_TRUE(dialogs.calls.empty());
  app.end();
}

}  // namespace
}  // namespace ocrelis::test
