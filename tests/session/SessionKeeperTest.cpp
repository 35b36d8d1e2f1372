// Offering a lesson back inside one process, on the in-memory virtual instrument: what comes
// back and where, a lesson of the other instrument model, and files that cannot be read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "app/Application.h"
#include "app/LinkSupervisor.h"
#include "app/SessionKeeper.h"
#include "kinetics/KineticsScreen.h"
#include "kinetics/ValueListSpinBox.h"
#include "session/LessonFixture.h"
#include "session/core/LessonFormat.h"
#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"
#include "simulator/VirtualPortLister.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitUntil.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;

class SessionKeeperTest : public testing::Test {
 protected:
  QString folder() const { return m_dir.filePath(QStringLiteral("Ocrelis")); }
  // A file left by an instance that is gone.
  void leave(const QByteArray& bytes) {
    QDir().mkpath(folder());
    QFile f(QDir(folder()).filePath(QStringLiteral("seance-4242-1.ocrelis")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Starts on the in-memory instrument of `model` and waits for the zero and the question.
  void start(char model, bool yes, bool expectQuestion = true) {
    dialogs.answers.push_back(yes);
    simulator::VirtualInstrument::Config config;
    config.modelByte = model;
    config.timing = simulator::FirmwareTiming::instant();
    m_instrument = std::make_shared<simulator::VirtualInstrument>(config);
    m_app = std::make_unique<app::Application>(dialogs);
    m_app->state().port_serie = std::make_unique<simulator::VirtualInstrumentPort>(m_instrument);
    m_lister = std::make_unique<simulator::VirtualPortLister>(m_instrument);
    app::StartOptions options;
    options.screenWidth = 1920;
    options.screenHeight = 1080;
    options.pixelsPerInch = 96;
    options.show = false;
    options.sessionFolder = folder();
    QString error;
    ASSERT_TRUE(m_app->startUp(options, &error));
    m_app->createLink(*m_lister).start();
    ASSERT_TRUE(waitUntil(
        [&] {
          return m_app->menu()->button(ui::MainMenu::Zero)->isEnabledState() &&
                 (!expectQuestion || !dialogs.calls.empty());
        },
        5s, [] { QTest::qWait(10); }));
    QTest::qWait(20);
  }
  QStringList files() const { return QDir(folder()).entryList(QDir::Files); }

  QTemporaryDir m_dir;
  ScriptedDialogs dialogs;
  std::shared_ptr<simulator::VirtualInstrument> m_instrument;
  std::unique_ptr<simulator::VirtualPortLister> m_lister;
  std::unique_ptr<app::Application> m_app;
};

TEST_F(SessionKeeperTest, TheKineticsComeBackWithTheirSettingsGraphAndTile) {
  ASSERT_NO_FATAL_FAILURE(leave(QByteArray::fromStdString(session::encodeLesson(fullLesson()))));
  ASSERT_NO_FATAL_FAILURE(start('A', true));
  const core::AppState& state = m_app->state();
  EXPECT_EQ(state.liste_absorbance_cinetique, fullLesson().liste_absorbance_cinetique);
  EXPECT_EQ(state.liste_temps_min.size(), 121u);
  EXPECT_EQ(state.duree_totale, 20);
  EXPECT_EQ(
      m_app->window()->findChild<kinetics::ValueListSpinBox*>("spin_box_delai")->currentText(),
      "5");
  EXPECT_EQ(state.liste_absorbances_spectre, fullLesson().liste_absorbances_spectre);
  EXPECT_TRUE(m_app->window()->tile(ui::Tile::SpectreExporter)->isVisibleTo(m_app->window()));

  m_app->kinetics().cinetique();
  EXPECT_TRUE(m_app->window()->kineticsPanel()->isVisibleTo(m_app->window()));
  EXPECT_TRUE(m_app->window()->tile(ui::Tile::Cinetique)->isVisibleTo(m_app->window()));
  m_app->end();
}

TEST_F(SessionKeeperTest, AnotherModelKeepsCalibrationAndKineticsNotTheSpectrumAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(leave(QByteArray::fromStdString(session::encodeLesson(fullLesson()))));
  ASSERT_NO_FATAL_FAILURE(start('B', true));
  ASSERT_TRUE(waitUntil([&] { return dialogs.calls.size() >= 2; }, 2s, [] { QTest::qWait(10); }));
  EXPECT_EQ(dialogs.calls[1].kind, "information");
  EXPECT_TRUE(dialogs.calls[1].text.contains("son spectre n'est pas repris"));
  const core::AppState& state = m_app->state();
  EXPECT_TRUE(state.liste_absorbances_spectre.empty());
  EXPECT_EQ(state.liste_longueurs_onde.size(), 6u);
  EXPECT_EQ(state.liste_absorbances.size(), 4u);
  EXPECT_EQ(state.liste_absorbance_cinetique.size(), 121u);
  m_app->end();
}

TEST_F(SessionKeeperTest, AnotherWavelengthThanTheRestoredOneIsSaidInTheInfoBar) {
  ASSERT_NO_FATAL_FAILURE(leave(QByteArray::fromStdString(session::encodeLesson(fullLesson()))));
  ASSERT_NO_FATAL_FAILURE(start('A', true));
  m_app->state().longueur_onde_selection = "590 nm";
  m_app->session()->changed();
  QTest::qWait(20);
  EXPECT_EQ(m_app->window()->infoBar()->text(),
            "Attention : les mesures reprises ont été faites à 630 nm, la longueur d'onde "
            "choisie est 590 nm.");
  m_app->end();
}

struct Unreadable {
  const char* name;
  QByteArray bytes;
};

class UnreadableFile : public SessionKeeperTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableFile, IsSetAsideNamedOnStderrAndTheStartIsFresh) {
  ASSERT_NO_FATAL_FAILURE(leave(GetParam().bytes));
  testing::internal::CaptureStderr();
  ASSERT_NO_FATAL_FAILURE(start('A', true, false));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_NE(err.find("seance-4242-1.ocrelis cannot be read"), std::string::npos) << err;
  EXPECT_TRUE(m_app->state().liste_absorbances.empty());
  EXPECT_EQ(files().filter(QStringLiteral("seance-illisible-")).size(), 1)
      << files().join(' ').toStdString();
  EXPECT_TRUE(files().filter(QStringLiteral("seance-4242")).isEmpty());
  m_app->end();
}

QByteArray truncatedLesson() {
  const std::string bytes = session::encodeLesson(fullLesson());
  return QByteArray::fromStdString(bytes.substr(0, bytes.size() / 2));
}

INSTANTIATE_TEST_SUITE_P(SessionKeeper, UnreadableFile,
                         testing::Values(Unreadable{"Truncated", truncatedLesson()},
                                         Unreadable{"Garbage", QByteArray("not a lesson at all")}),
                         [](const testing::TestParamInfo<Unreadable>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(SessionKeeperTest, ALessonWithoutMeasurementsIsNotOfferedAndGoes) {
  ASSERT_NO_FATAL_FAILURE(
      leave(QByteArray::fromStdString(session::encodeLesson(session::Lesson{}))));
  ASSERT_NO_FATAL_FAILURE(start('A', true, false));
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_TRUE(files().filter(QStringLiteral("seance-4242")).isEmpty());
  m_app->end();
}

}  // namespace
}  // namespace ocrelis::test
