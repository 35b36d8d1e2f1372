// Offering a lesson back inside one process, on the in-memory virtual instrument: what comes
// back and where, a lesson of the other instrument model, and files that cannot be read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>

#include "app/Application.h"
#include "app/LinkSupervisor.h"
#include "app/SessionKeeper.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationTable.h"
#include "kinetics/KineticsScreen.h"
#include "kinetics/ValueListSpinBox.h"
#include "measure/WavelengthSelection.h"
#include "session/LessonFixture.h"
#include "session/core/LessonFormat.h"
#include "support/InstantInstrument.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitUntil.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/StatusBar.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;

class SessionKeeperTest : public testing::Test {
 protected:
  QString folder() const {
    // An empty m_folder means the usual "Ocrelis" folder inside the temporary directory; a test
    // that sets m_folder must do so before leave() and start(), so that both use the same path.
    return m_folder.isEmpty() ? m_dir.filePath(QStringLiteral("Ocrelis")) : m_folder;
  }
  // A file left by an instance that is gone.
  void leave(const QByteArray& bytes) {
    // The folder does not exist before the application starts, so it is made here. The file gets a
    // name with pid 4242 and no lock beside it, so the application treats it as left by an
    // instance that is gone.
    QDir().mkpath(folder());
    QFile f(QDir(folder()).filePath(QStringLiteral("seance-4242-1.ocrelis")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Starts on the in-memory instrument of `model` and waits for the zero and the question.
  void start(char model, bool yes, bool expectQuestion = true,
             const std::function<void()>& beforeLink = {}) {
    // The answer is queued before the application exists, so the first question it asks, the offer
    // of the left lesson, takes it.
    dialogs.answers.push_back(yes);
    m_app = std::make_unique<app::Application>(dialogs);
    // The lister returned here is kept in m_lister, because createLink below is given it by
    // reference.
    m_lister = plugInstantInstrument(*m_app, model);
    app::StartOptions options = desktopStartOptions();
    options.show = false;
    options.sessionFolder = folder();
    QString error;
    ASSERT_TRUE(m_app->startUp(options, &error));
    ASSERT_TRUE(m_app->session());
    // Retries every 20 ms instead of the usual period, so tests that wait for a retry finish
    // within the 5 s limits used here.
    m_app->session()->setRetryPeriod(20ms);
    // Runs after startUp, when the session file name is already known, and before the link starts,
    // so a test can put something in that file's way.
    if (beforeLink) beforeLink();
    m_app->createLink(*m_lister).start();
    // The Zero button becoming enabled marks a finished link with the instrument. When a question
    // is expected, the wait also needs at least one recorded dialog call; it fails after 5 s.
    ASSERT_TRUE(waitUntil(
        [&] {
          return m_app->menu()->button(ui::MainMenu::Zero)->isEnabledState() &&
                 (!expectQuestion || !dialogs.calls.empty());
        },
        5s, [] { QTest::qWait(10); }));
    // A further 20 ms of event processing lets whatever follows the answer run before the test
    // looks at the state.
    QTest::qWait(20);
  }
  // Files only: a folder put in the way of the session file is not listed.
  QStringList files() const { return QDir(folder()).entryList(QDir::Files); }

  // Counts the recorded dialog calls of one kind, such as "warning" or "question".
  int count(const char* kind) const {
    return static_cast<int>(std::count_if(dialogs.calls.begin(), dialogs.calls.end(),
                                          [&](const auto& c) { return c.kind == kind; }));
  }
  // Polls every 10 ms, giving Qt events time to run; returns false after 5 s.
  bool waitFor(const std::function<bool()>& done) {
    return waitUntil(done, 5s, [] { QTest::qWait(10); });
  }
  QString notice() const { return m_app->window()->statusBar()->notice(); }

  QTemporaryDir m_dir;
  QString m_folder;  // another folder than the usual one
  ScriptedDialogs dialogs;
  std::unique_ptr<simulator::VirtualPortLister> m_lister;
  // Declared last, so it is destroyed first, before the lister and the dialogs it was built with.
  std::unique_ptr<app::Application> m_app;
};

TEST_F(SessionKeeperTest, TheKineticsComeBackWithTheirSettingsGraphAndTile) {
  // ASSERT_NO_FATAL_FAILURE is needed because leave() and start() fail through ASSERT inside a
  // void helper, which only returns from the helper.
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
  // The restored spectrum also brings back its export tile, though no measurement was made in this
  // run.
  EXPECT_TRUE(m_app->window()->tile(ui::Tile::SpectreExporter)->isVisibleTo(m_app->window()));

  // Opening the kinetics screen shows the restored panel and its tile.
  m_app->kinetics().cinetique();
  EXPECT_TRUE(m_app->window()->kineticsPanel()->isVisibleTo(m_app->window()));
  EXPECT_TRUE(m_app->window()->tile(ui::Tile::Cinetique)->isVisibleTo(m_app->window()));
  m_app->end();
}

// Typed texts alone, with nothing measured, are part of the lesson and reach the file.
TEST_F(SessionKeeperTest, ATypedEntryOrAKineticsSettingAloneIsKept) {
  // No file was left, so no question is expected: start() waits only for the link.
  ASSERT_NO_FATAL_FAILURE(start('A', true, false));
  // Reads the lesson back from this instance's own session file. It gives nullopt while the keeper
  // is not settled or the file cannot be opened, and also when decoding fails.
  const auto kept = [&]() -> std::optional<session::Lesson> {
    QFile f(m_app->session()->sessionFile());
    if (!m_app->session()->settled() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    return session::decodeLesson(f.readAll().toStdString()).lesson;
  };
  // Only a typed concentration changes, with nothing measured; the wait polls the file until it
  // holds that text.
  m_app->calibration().table().entry(2)->setText(QStringLiteral("0,25"));
  ASSERT_TRUE(waitFor([&] {
    const auto l = kept();
    return l && l->saisies[2] == "0,25";
  }));
  m_app->window()->findChild<kinetics::ValueListSpinBox*>("spin_box_delai")->setCurrentText("5");
  EXPECT_TRUE(waitFor([&] {
    const auto l = kept();
    return l && l->delai_saisie == "5";
  }));
  m_app->end();
}

TEST_F(SessionKeeperTest, AnotherModelKeepsCalibrationAndKineticsNotTheSpectrumAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(leave(QByteArray::fromStdString(session::encodeLesson(fullLesson()))));
  ASSERT_NO_FATAL_FAILURE(start('B', true));
  // The question is the first call; the second, an information dialog, tells that the spectrum is
  // not taken back.
  ASSERT_TRUE(waitUntil([&] { return dialogs.calls.size() >= 2; }, 2s, [] { QTest::qWait(10); }));
  EXPECT_EQ(dialogs.calls[1].kind, "information");
  EXPECT_TRUE(dialogs.calls[1].text.contains("son spectre n'est pas repris"));
  const core::AppState& state = m_app->state();
  // Model 'B' drops the spectrum, while the calibration's six wavelengths, its four absorbances
  // and the 121 kinetics points stay.
  EXPECT_TRUE(state.liste_absorbances_spectre.empty());
  EXPECT_EQ(state.liste_longueurs_onde.size(), 6u);
  EXPECT_EQ(state.liste_absorbances.size(), 4u);
  EXPECT_EQ(state.liste_absorbance_cinetique.size(), 121u);
  m_app->end();
}

TEST_F(SessionKeeperTest, AnotherWavelengthThanTheRestoredOneIsSaidInTheInfoBar) {
  ASSERT_NO_FATAL_FAILURE(leave(QByteArray::fromStdString(session::encodeLesson(fullLesson()))));
  ASSERT_NO_FATAL_FAILURE(start('A', true));
  // The pause is set to 0 ms before the wavelength action, and the 20 ms wait then lets the info
  // bar update.
  m_app->wavelength().setPause(0ms);
  m_app->wavelength().action(QStringLiteral("590 nm"));
  QTest::qWait(20);
  // The restored measurements were made at 630 nm, so choosing 590 nm shows this warning.
  EXPECT_EQ(m_app->window()->infoBar()->text(),
            "Attention : les mesures reprises ont été faites à 630 nm, la longueur d'onde "
            "choisie est 590 nm.");
  m_app->end();
}

// One unreadable file case: name becomes the test's suffix, and bytes are what leave() writes.
struct Unreadable {
  const char* name;
  QByteArray bytes;
};

// Joins the session fixture to gtest's value parameters, so each Unreadable case runs the same
// body.
class UnreadableFile : public SessionKeeperTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableFile, IsSetAsideNamedOnStderrAndTheStartIsFresh) {
  ASSERT_NO_FATAL_FAILURE(leave(GetParam().bytes));
  // Capture starts before start(), because the message naming the file is written while the
  // application starts up.
  testing::internal::CaptureStderr();
  ASSERT_NO_FATAL_FAILURE(start('A', true, false));
  const std::string err = testing::internal::GetCapturedStderr();
  // An unreadable file is never offered, so not even the question dialog appears.
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_NE(err.find("seance-4242-1.ocrelis cannot be read"), std::string::npos) << err;
  EXPECT_TRUE(m_app->state().liste_absorbances.empty());
  // Exactly one renamed "seance-illisible-" file, and nothing is left under the old name.
  EXPECT_EQ(files().filter(QStringLiteral("seance-illisible-")).size(), 1)
      << files().join(' ').toStdString();
  EXPECT_TRUE(files().filter(QStringLiteral("seance-4242")).isEmpty());
  m_app->end();
}

// Keeps the first half of a valid encoding: a 1000-byte lesson becomes 500 bytes, a file cut
// mid-write.
QByteArray truncatedLesson() {
  const std::string bytes = session::encodeLesson(fullLesson());
  return QByteArray::fromStdString(bytes.substr(0, bytes.size() / 2));
}

// The lambda names the instances Truncated and Garbage from each case's name field.
INSTANTIATE_TEST_SUITE_P(SessionKeeper, UnreadableFile,
                         testing::Values(Unreadable{"Truncated", truncatedLesson()},
                                         Unreadable{"Garbage", QByteArray("not a lesson at all")}),
                         [](const testing::TestParamInfo<Unreadable>& p) {
                           return std::string(p.param.name);
                         });

// An empty Lesson encodes validly but holds nothing worth offering: there is no question, and its
// file is removed.
TEST_F(SessionKeeperTest, ALessonWithoutMeasurementsIsNotOfferedAndGoes) {
  ASSERT_NO_FATAL_FAILURE(
      leave(QByteArray::fromStdString(session::encodeLesson(session::Lesson{}))));
  ASSERT_NO_FATAL_FAILURE(start('A', true, false));
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_TRUE(files().filter(QStringLiteral("seance-4242")).isEmpty());
  m_app->end();
}

// Prefix shared by the warning dialog and the status bar notice.
const char* const kShelter = "Les mesures ne peuvent pas être mises à l'abri : ";

TEST_F(SessionKeeperTest, AFolderThatCannotBeUsedIsToldOnceKeptInTheStatusBarAndTriedAgain) {
  // A file where the folder should be: it cannot be made (as a full disk or a quota refuses).
  QFile blocker(folder());
  // An empty file at the folder's path makes the folder impossible to create.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ASSERT_NO_FATAL_FAILURE(start('A', true, false));
  ASSERT_TRUE(waitFor([&] { return count("warning") == 1; }));
  const auto warning = std::find_if(dialogs.calls.begin(), dialogs.calls.end(),
                                    [](const auto& c) { return c.kind == "warning"; });
  // The dialog text goes on to name the folder as the cause.
  EXPECT_TRUE(warning->text.startsWith(QString::fromUtf8(kShelter) + "le dossier"))
      << warning->text.toStdString();
  EXPECT_TRUE(notice().startsWith(QString::fromUtf8(kShelter))) << notice().toStdString();
  // 100 ms at a 20 ms retry period means several retries fail, yet the warning is shown only once.
  QTest::qWait(100);  // several retries: still one dialog, the notice stays
  EXPECT_EQ(count("warning"), 1);
  EXPECT_FALSE(notice().isEmpty());

  // With the blocker gone, a later retry makes the folder and the session file, and the notice is
  // cleared; no second warning comes.
  ASSERT_TRUE(QFile::remove(folder()));
  ASSERT_TRUE(waitFor([&] {
    return !m_app->session()->sessionFile().isEmpty() &&
           QFile::exists(m_app->session()->sessionFile()) && notice().isEmpty();
  }));
  EXPECT_EQ(count("warning"), 1);
  m_app->end();
}

TEST_F(SessionKeeperTest, AnInterruptedLessonIsOfferedEvenWhenNoSessionFileCanBeClaimed) {
  // A folder so deep that the lesson left there fits in a path and our own lock does not.
  QString deep = m_dir.path();
  while (deep.size() < 4065 - 200) deep += "/" + QString(199, QLatin1Char('d'));
  deep += "/" + QString(4065 - deep.size() - 1, QLatin1Char('e'));
  ASSERT_EQ(deep.size(), 4065);
  m_folder = deep;
  ASSERT_NO_FATAL_FAILURE(leave(QByteArray::fromStdString(session::encodeLesson(fullLesson()))));
  ASSERT_NO_FATAL_FAILURE(start('A', true));
  // The lesson is offered and taken even though claiming failed, which brings the one warning.
  ASSERT_TRUE(waitFor([&] { return count("question") == 1 && count("warning") == 1; }));
  EXPECT_EQ(m_app->state().liste_absorbance_cinetique, fullLesson().liste_absorbance_cinetique);
  // No claim succeeded, so this instance has no session file of its own.
  EXPECT_TRUE(m_app->session()->sessionFile().isEmpty());
  // Nowhere else is it kept: its file stays.
  EXPECT_TRUE(files().contains(QStringLiteral("seance-4242-1.ocrelis")));
  m_app->end();
}

TEST_F(SessionKeeperTest, ALessonTakenOverStaysInItsFileUntilOurOwnIsWritten) {
  ASSERT_NO_FATAL_FAILURE(leave(QByteArray::fromStdString(session::encodeLesson(fullLesson()))));
  QString own;
  // Our own file's name is taken by a folder: neither the move nor the writes can succeed.
  ASSERT_NO_FATAL_FAILURE(start('A', true, true, [&] {
    own = m_app->session()->sessionFile();
    ASSERT_TRUE(QDir().mkpath(own + "/inside"));
  }));
  // The failure to keep the lesson is warned about once, while the taken-over lesson is already in
  // the state.
  ASSERT_TRUE(waitFor([&] { return count("warning") == 1; }));
  EXPECT_EQ(m_app->state().liste_absorbance_cinetique, fullLesson().liste_absorbance_cinetique);
  EXPECT_TRUE(files().contains(QStringLiteral("seance-4242-1.ocrelis")));

  // Once the folder is removed, a retry writes our own file, and only then does the left file go.
  ASSERT_TRUE(QDir(own).removeRecursively());
  ASSERT_TRUE(waitFor([&] { return !files().contains("seance-4242-1.ocrelis"); }));
  // An unopenable file gives an empty string, which decodeLesson rejects with a reason shown by
  // the assert.
  const auto bytes = [&] {
    QFile f(own);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }();
  const auto read = session::decodeLesson(bytes);
  ASSERT_TRUE(read.lesson) << read.reason;
  EXPECT_EQ(read.lesson->liste_absorbance_cinetique, fullLesson().liste_absorbance_cinetique);
  m_app->end();
}

}  // namespace
}  // namespace ocrelis::test
