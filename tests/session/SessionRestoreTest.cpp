// The lesson kept in the session file, end to end: a real process measures over a
// pseudo-terminal and ends hard (SIGKILL), on a pulled cable or by a chosen quit; this process
// then starts the application again on a fresh virtual instrument, with the data folder of the
// first, and answers the question that offers the lesson back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>

#include "app/Application.h"
#include "app/LinkSupervisor.h"
#include "app/SessionKeeper.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationGraph.h"
#include "calibration/CalibrationTable.h"
#include "calibration/CuvetteX.h"
#include "calibration/LawScreen.h"
#include "export/ExportMenus.h"
#include "export/Package.h"
#include "measure/WavelengthSelection.h"
#include "measure/Zero.h"
#include "platform/QtPortLister.h"
#include "platform/SystemSerialPort.h"
#include "simulator/VirtualInstrumentTool.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitUntil.h"
#include "ui/Canvas.h"
#include "ui/ImageButton.h"
#include "ui/InstrumentExchange.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;

// Polls every 5 ms so Qt events and the serial link progress; 20 s by default, as these steps
// involve a real process and device.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
  return waitUntil(done, limit, [] { QTest::qWait(5); });
}

class SessionRestore : public testing::Test {
 protected:
  void SetUp() override {
    // Everything below depends on the temporary home existing.
    ASSERT_TRUE(m_home.isValid());
    // The data folder and the documents of this test only, for this process and the child.
    m_saved = {qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), QCoreApplication::applicationName()};
    // The child's environment is copied from this process's at runChild time, so it inherits these
    // redirections.
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
    QCoreApplication::setApplicationName(QStringLiteral("Ocrelis"));
    // Stops the test before any file is touched if the session folder would lie outside the
    // temporary home.
    ASSERT_TRUE(app::sessionFolder().startsWith(m_home.path()))
        << app::sessionFolder().toStdString();
  }
  // Puts back the saved environment and application name for later tests in this process.
  void TearDown() override {
    qputenv("HOME", m_saved.home);
    qputenv("XDG_DATA_HOME", m_saved.dataHome);
    QCoreApplication::setApplicationName(m_saved.name);
  }

  // Runs the lesson child to its end in `mode`; its workbook goes to before.xlsx.
  void runChild(const char* mode) {
    QProcess child;
    child.setProgram(QStringLiteral(OCRELIS_LESSON_CHILD));
    // The child is given its mode and the path where its workbook goes, before.xlsx.
    child.setArguments({QString::fromLatin1(mode), before()});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // The child's stderr goes straight to the test output; only stdout is read, for the "ready",
    // "tool" and "ended" lines.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    // Reads stdout in slices of up to 50 ms until "ready" appears or the child has exited, for at
    // most 60 s; an early exit is caught by the next assert.
    ASSERT_TRUE(waitUntil(
        [&] {
          child.waitForReadyRead(50);
          out += child.readAllStandardOutput();
          return out.contains("ready") || child.state() == QProcess::NotRunning;
        },
        60s))
        << out.toStdString();
    ASSERT_TRUE(out.contains("ready")) << out.toStdString();
    if (QByteArray(mode) == "kill") {
      child.kill();  // SIGKILL: no end of any kind runs
      ASSERT_TRUE(child.waitForFinished(10000));
      // A SIGKILL shows as CrashExit.
      EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
      // Its virtual instrument outlives it; nothing else would end it.
      const qsizetype at = out.indexOf("tool ");
      ASSERT_GE(at, 0) << out.toStdString();
      // Skips the five characters of "tool " and reads the pid up to the line's end: "tool 1234\n"
      // gives 1234, and text that is not a number gives 0, which the next assert rejects.
      const pid_t tool = static_cast<pid_t>(out.mid(at + 5).split('\n').front().toInt());
      ASSERT_GT(tool, 0);
      ::kill(tool, SIGKILL);
    } else {
      ASSERT_TRUE(child.waitForFinished(30000));
      EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
      // Output written after "ready" is read here, since the loop stopped at it.
      out += child.readAllStandardOutput();
      EXPECT_TRUE(out.contains("ended")) << out.toStdString();
    }
  }

  QString before() const { return m_home.filePath(QStringLiteral("before.xlsx")); }
  QString after() const { return m_home.filePath(QStringLiteral("after.xlsx")); }
  // Matches lesson files and their locks alike, as both begin with "seance-".
  QStringList sessionFiles() const {
    return QDir(app::sessionFolder()).entryList({QStringLiteral("seance-*")}, QDir::Files);
  }

  // The application again, on a fresh virtual instrument, answering the offer with `yes`.
  void restart(bool yes) {
    ASSERT_TRUE(m_tool.spawned());
    dialogs.answers.push_back(yes);
    m_app = std::make_unique<app::Application>(dialogs);
    // A real serial port, opened on the fresh virtual instrument's device path below.
    m_app->state().port_serie = platform::makeSystemSerialPort();
    app::StartOptions options;
    options.screenWidth = 1920;
    options.screenHeight = 1080;
    options.pixelsPerInch = 96;
    options.sessionFolder = app::sessionFolder();
    QString error;
    ASSERT_TRUE(m_app->startUp(options, &error)) << error.toStdString();
    std::string openError;
    ASSERT_TRUE(m_app->createLink(m_lister).startOnDevice(m_tool.devicePath(), &openError))
        << openError;
    // Waits for the finished link and for the offer; both are needed before the offer's text can
    // be checked.
    ASSERT_TRUE(waitFor([&] {
      return m_app->menu()->button(ui::MainMenu::Zero)->isEnabledState() && !dialogs.calls.empty();
    })) << "no model byte or no question";
    const auto& offer = dialogs.calls.front();
    EXPECT_EQ(offer.kind, "question");
    EXPECT_EQ(offer.title, "Ocrelis");
    EXPECT_TRUE(offer.text.startsWith("Une séance interrompue le ")) << offer.text.toStdString();
    // The offer tells what the child measured: a spectrum, three standards and one X measurement
    // at 630 nm.
    EXPECT_TRUE(
        offer.text.endsWith("contient des mesures (spectre, 3 étalons, 1 mesure de X) à 630 nm.\n"
                            "Voulez-vous les reprendre ?"))
        << offer.text.toStdString();
  }

  // As at any start: the zero and the wavelength, then the law screen and its workbook.
  void checkRestoredLawScreen() {
    core::AppState& state = m_app->state();
    m_app->zero().faire_le_blanc();
    // The wavelength is chosen only once the zero is done and no exchange is running.
    ASSERT_TRUE(waitFor([&] { return state.blanc && !m_app->exchange().isBusy(); }));
    m_app->wavelength().action(QStringLiteral("630 nm"));
    calibration::Calibration& cal = m_app->calibration();
    cal.law().loi();
    // Entries come back as typed, "4e-2" included, while the concentrations hold the parsed
    // values.
    EXPECT_EQ(cal.table().entry(0)->text(), "0.01");
    EXPECT_EQ(cal.table().entry(2)->text(), "4e-2");
    EXPECT_EQ(cal.table().entry(5)->text(), "0.06");
    EXPECT_EQ(cal.table().unitBox()->currentText(), "mmol/L");
    for (int i = 0; i < 3; ++i) {
      // Each of the three absorbances shows five characters.
      EXPECT_EQ(cal.table().absorbanceText(i)->text().size(), 5) << i;  // "0.xyz"
    }
    EXPECT_EQ(state.liste_concentrations, (std::vector<double>{0.01, 0.02, 0.04}));
    EXPECT_TRUE(cal.law().button(calibration::LawScreen::Graphique)->isEnabledState());
    ASSERT_EQ(state.liste_valeur_abs_cuveX.size(), 1u);
    EXPECT_FALSE(cal.cuvetteX().absorbanceText()->text().isEmpty());
    EXPECT_FALSE(cal.cuvetteX().concentrationText()->text().isEmpty());

    // Queued so the export's save dialog gets after.xlsx.
    dialogs.savePaths.push_back(after());
    m_app->exports().exporter_tableau();
    const Package was(before().toStdString());
    const Package is(after().toStdString());
    ASSERT_TRUE(was.opened);
    ASSERT_TRUE(is.opened);
    int compared = 0;
    // Compares every entry of the child's workbook with the restored one's; rfind at 0 tests the
    // "docProps/" prefix.
    for (const auto& [name, text] : was.entries) {
      // Everything but the creation date of the document's properties.
      if (name.rfind("docProps/", 0) == 0) continue;
      EXPECT_EQ(is[name], text) << name;
      ++compared;
    }
    EXPECT_TRUE(is.has("xl/charts/chart1.xml"));
    EXPECT_TRUE(is.has("xl/charts/chart2.xml"));
    // More than ten compared entries keeps a nearly empty workbook from passing.
    EXPECT_GT(compared, 10);
    // The same entry list, so nothing was added on either side.
    EXPECT_EQ(is.names, was.names);
  }

  QTemporaryDir m_home;
  struct {
    QByteArray home;
    QByteArray dataHome;
    QString name;
  } m_saved;
  VirtualInstrumentTool m_tool{{"--fast", "--seed", "7"}};
  platform::QtPortLister m_lister;
  ScriptedDialogs dialogs;
  std::unique_ptr<app::Application> m_app;
};

TEST_F(SessionRestore, AfterAKillTheLessonComesBackAndGivesTheSameWorkbook) {
  ASSERT_NO_FATAL_FAILURE(runChild("kill"));
  // Exactly one lesson file is left by the killed child; its lock, if any, is not counted.
  ASSERT_EQ(sessionFiles().filter(QRegularExpression(QStringLiteral("\\.ocrelis$"))).size(), 1)
      << sessionFiles().join(' ').toStdString();
  ASSERT_NO_FATAL_FAILURE(restart(true));
  ASSERT_NO_FATAL_FAILURE(checkRestoredLawScreen());
  // The lesson is this instance's now: the killed one's file went, its own holds the lesson.
  const QString own = QFileInfo(m_app->session()->sessionFile()).fileName();
  // Waits until the keeper has settled, so the killed instance's file is gone before the folder is
  // listed.
  EXPECT_TRUE(waitFor([&] { return m_app->session()->settled(); }));
  // Only this instance's lesson and its lock remain.
  EXPECT_EQ(sessionFiles(), QStringList({own, own + ".lock"}));
  m_app->end();
}

TEST_F(SessionRestore, AfterAPulledCableTheLessonComesBackAndGivesTheSameWorkbook) {
  ASSERT_NO_FATAL_FAILURE(runChild("unplug"));
  // The rescue workbook was written too, in the documents folder.
  EXPECT_EQ(
      QDir(m_home.filePath(QStringLiteral("Documents/Ocrelis"))).entryList(QDir::Files).size(), 1);
  ASSERT_NO_FATAL_FAILURE(restart(true));
  ASSERT_NO_FATAL_FAILURE(checkRestoredLawScreen());
  m_app->end();
}

TEST_F(SessionRestore, NoSetsTheLessonAsideWithItsDateAndStartsFresh) {
  ASSERT_NO_FATAL_FAILURE(runChild("kill"));
  ASSERT_NO_FATAL_FAILURE(restart(false));
  // Answering no leaves the spectrum, the concentrations and the typed entries empty.
  EXPECT_TRUE(m_app->state().liste_absorbances_spectre.empty());
  EXPECT_TRUE(m_app->state().liste_concentrations.empty());
  EXPECT_TRUE(m_app->calibration().table().entry(0)->text().isEmpty());
  const QStringList aside = sessionFiles().filter(QStringLiteral("seance-interrompue-"));
  ASSERT_EQ(aside.size(), 1) << sessionFiles().join(' ').toStdString();
  // The set-aside name carries the date and the time to the second.
  EXPECT_TRUE(QRegularExpression(
                  QStringLiteral("^seance-interrompue-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.ocrelis$"))
                  .match(aside[0])
                  .hasMatch())
      << aside[0].toStdString();
  m_app->end();
  // Not offered again.
  ScriptedDialogs again;
  // A further start with no link and no answer queued; calling offerInterrupted directly shows the
  // set-aside file is not offered.
  app::Application next(again);
  app::StartOptions options;
  options.show = false;
  options.sessionFolder = app::sessionFolder();
  QString error;
  ASSERT_TRUE(next.startUp(options, &error));
  next.session()->offerInterrupted();
  EXPECT_TRUE(again.calls.empty());
}

TEST_F(SessionRestore, AChosenQuitLeavesNoSession) {
  ASSERT_NO_FATAL_FAILURE(runChild("quit"));
  // A chosen quit removes both the lesson file and its lock.
  EXPECT_TRUE(sessionFiles().isEmpty()) << sessionFiles().join(' ').toStdString();
}

}  // namespace
}  // namespace ocrelis::test
