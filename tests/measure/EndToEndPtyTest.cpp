// The measurements over the real termios backend, against the virtual instrument served on
// a pseudo-terminal by its tool: what a user does first with a real instrument.
#include <QTest>

#include "measure/AbsorbanceMeasurement.h"
#include "measure/Spectrum.h"
#include "measure/WavelengthSelection.h"
#include "measure/Zero.h"
#include "support/AppFixture.h"
#include "support/StartOverPty.h"
#include "ui/ImageButton.h"
#include "ui/MainMenu.h"

namespace ocrelis::test {
namespace {

using ui::MainMenu;

TEST(EndToEndOverAPseudoTerminal, ZeroWavelengthAbsorbanceAndSpectrum) {
  VirtualInstrumentTool tool({"--fast", "--seed", "7"});
  ScriptedDialogs dialogs;
  app::Application app(dialogs);
  ASSERT_NO_FATAL_FAILURE(startOverPty(app, tool));
  EXPECT_EQ(app.state().liste_longueurs_onde.size(), 8u);

  measureZero(app);  // the solvent is in the cuvette
  ASSERT_TRUE(app.state().blanc);

  app.wavelength().action(QStringLiteral("630 nm"));
  EXPECT_EQ(app.state().longueur_onde_selection, "630 nm");

  tool.command("cuve 5");
  ASSERT_TRUE(tool.logged("ok"));
  const auto a = measureAbsorbance(app);
  ASSERT_TRUE(a.has_value());
  EXPECT_GT(a->value(), 0.3);  // brilliant blue absorbs strongly near 630 nm
  EXPECT_LT(a->value(), 1.5);

  measureSpectrum(app);
  const auto& spectrum = app.state().liste_absorbances_spectre;
  ASSERT_EQ(spectrum.size(), 8u);
  // the 630 nm channel is the spectrum's maximum
  EXPECT_EQ(std::max_element(spectrum.begin(), spectrum.end(),
                             [](const auto& x, const auto& y) { return x.value() < y.value(); }) -
                spectrum.begin(),
            6);
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_FALSE(app.window()->isDestroyed());
  app.end();
}

}  // namespace
}  // namespace ocrelis::test
