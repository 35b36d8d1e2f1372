#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "app/LinkSupervisor.h"
#include "export/ExportMenus.h"
#include "export/Package.h"
#include "measure/Spectrum.h"
#include "measure/Zero.h"
#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"
#include "simulator/VirtualPortLister.h"
#include "support/AppFixture.h"
#include "support/WaitUntil.h"
#include "ui/ImageButton.h"
#include "ui/MainMenu.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;

// The whole road on the virtual instrument: measure, unplug, and find the measurements in the
// rescue workbook after the application has ended.
class RescueOnLinkLoss : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    simulator::VirtualInstrument::Config config;
    config.modelByte = 'A';
    config.timing = simulator::FirmwareTiming::instant();
    config.seed = 7;
    m_instrument = std::make_shared<simulator::VirtualInstrument>(config);
    state().port_serie = std::make_unique<simulator::VirtualInstrumentPort>(m_instrument);
    m_lister = std::make_unique<simulator::VirtualPortLister>(m_instrument);
    m_app->exports().setRescueFolder(m_dir.filePath(QStringLiteral("Ocrelis")));
    m_app->createLink(*m_lister).start();
    ASSERT_TRUE(
        waitUntil([&] { return m_app->menu()->button(ui::MainMenu::Zero)->isEnabledState(); }, 5s,
                  [] { QTest::qWait(10); }));
  }
  QStringList rescueFiles() const {
    return QDir(m_dir.filePath(QStringLiteral("Ocrelis"))).entryList(QDir::Files);
  }

  QTemporaryDir m_dir;
  std::shared_ptr<simulator::VirtualInstrument> m_instrument;
  std::unique_ptr<simulator::VirtualPortLister> m_lister;
};

TEST_F(RescueOnLinkLoss, TheSpectrumMeasuredBeforeTheUnplugIsInTheRescueFile) {
  m_instrument->setContent(simulator::CuvetteContent::solvent());
  measureZero(*m_app);
  m_instrument->setContent(simulator::CuvetteContent::unknown());
  measureSpectrum(*m_app);
  ASSERT_EQ(state().liste_absorbances_spectre.size(), 8u);
  const auto measured = state().liste_absorbances_spectre;

  m_instrument->unplug();
  measureSpectrum(*m_app);  // the exchange fails: the link-loss shutdown
  EXPECT_TRUE(window().isDestroyed());

  // The warning first, then the dialog that names the rescue file.
  ASSERT_GE(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[dialogs.calls.size() - 2].title, "Problème de connexion");
  const auto& named = dialogs.calls.back();
  EXPECT_EQ(named.kind, "information");
  ASSERT_TRUE(named.text.startsWith("Vos mesures ont été enregistrées dans :\n"));
  ASSERT_EQ(rescueFiles().size(), 1);
  const QString path = QDir::fromNativeSeparators(named.text.section('\n', 1));
  EXPECT_EQ(QFileInfo(path).fileName(), rescueFiles().constFirst());

  const Package p(path.toStdString());
  ASSERT_TRUE(p.opened);
  EXPECT_EQ(p.cell(1, "C6"), "415");
  EXPECT_EQ(p.cell(1, "J6"), "680");
  for (int i = 0; i < 8; ++i) {
    const std::string col(1, static_cast<char>('C' + i));
    EXPECT_EQ(p.cell(1, col + "7"),
              measured[static_cast<std::size_t>(i)].isZeroed()
                  ? "0"
                  : Package::number(measured[static_cast<std::size_t>(i)].value()))
        << col;
  }
}

TEST_F(RescueOnLinkLoss, NothingMeasuredWritesNoFileAndShowsOnlyTheWarning) {
  m_instrument->unplug();
  measureZero(*m_app);
  EXPECT_TRUE(window().isDestroyed());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, "warning");
  EXPECT_TRUE(rescueFiles().isEmpty());
}

}  // namespace
}  // namespace ocrelis::test
