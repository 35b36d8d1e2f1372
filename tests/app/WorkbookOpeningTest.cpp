// A workbook opened as the lesson, through the application: Ctrl+O and the open dialog, the
// export menus' entry, a drop, a file given at start-up; the question, the refusal while the
// instrument is busy, bad files, another instrument model, the interrupted lesson set aside.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <functional>

#include "app/Application.h"
#include "app/LinkSupervisor.h"
#include "app/SessionKeeper.h"
#include "app/WorkbookOpening.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationTable.h"
#include "calibration/LawScreen.h"
#include "export/ExportMenus.h"
#include "export/Package.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookReader.h"
#include "export/core/WorkbookWriter.h"
#include "kinetics/KineticsScreen.h"
#include "measure/WavelengthSelection.h"
#include "measure/Zero.h"
#include "session/LessonFixture.h"
#include "session/core/LessonFormat.h"
#include "support/InstantInstrument.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitUntil.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/InstrumentExchange.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/StatusBar.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;
using core::Absorbance;

// A lesson of its own, told apart from fullLesson(): two standards, no kinetics.
session::Lesson calibrationLesson() {
  // Eight wavelengths and seven table rows. Only rows 0 and 2 hold standards, so the compact lists
  // hold the two pairs 1.0 with 0.12 and 2.5 with 0.31.
  session::Lesson l;
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = "480 nm";
  l.unite = "g/L";
  // saisies, concentrations and absorbances run in parallel by table row, seven entries each. The
  // two liste_ vectors repeat only the filled rows, in row order.
  l.saisies = {"1", "", "2.5", "", "", "", ""};
  l.concentrations = {1.0,          std::nullopt, 2.5,         std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt};
  l.absorbances = {Absorbance::measured(0.12),
                   std::nullopt,
                   Absorbance::measured(0.31),
                   std::nullopt,
                   std::nullopt,
                   std::nullopt,
                   std::nullopt};
  l.liste_concentrations = {1.0, 2.5};
  l.liste_absorbances = {Absorbance::measured(0.12), Absorbance::measured(0.31)};
  return l;
}

// Starts the application on an in-memory instrument of a chosen model, with scripted dialogs. It
// offers helpers to write workbooks through the export code, to put a lesson into the state, and
// to build the lesson an opening is expected to produce.
class WorkbookOpeningTest : public testing::Test {
 protected:
  void SetUp() override {
    // Clearing the settings makes each test start with no remembered workbook folder, so the
    // documents-folder default can be checked.
    ASSERT_TRUE(m_dir.isValid());
    // The folder of the last workbook is a setting of the user's: none yet.
    QSettings(QStringLiteral("Ocrelis"), QStringLiteral("Ocrelis")).clear();
  }
  void TearDown() override {
    // Ends only if the test started the application. Some tests end it themselves earlier; the
    // round-trip test also resets it between its two starts.
    if (m_app) m_app->end();
  }

  // The application on the in-memory instrument of `model`, its window shown offscreen;
  // `beforeLink` runs between the start-up and the link's start (as the command line does).
  void start(char model, const std::function<void()>& beforeLink = {}, bool session = false) {
    m_app = std::make_unique<app::Application>(dialogs);
    // The lister must exist before createLink below. Calling startUp first leaves a gap where
    // beforeLink can act on a started application whose instrument model is not yet known.
    m_lister = plugInstantInstrument(*m_app, model);
    app::StartOptions options = desktopStartOptions();
    if (session) options.sessionFolder = sessionFolder();
    QString error;
    ASSERT_TRUE(m_app->startUp(options, &error)) << error.toStdString();
    if (beforeLink) beforeLink();
    m_app->createLink(*m_lister).start();
    // Zero being enabled marks that the model was read. Without this wait, tests would open
    // workbooks before the wavelengths exist.
    ASSERT_TRUE(
        waitFor([&] { return m_app->menu()->button(ui::MainMenu::Zero)->isEnabledState(); }));
    m_app->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->window()));
  }
  // The zero, then the wavelength chosen, as at the start of every lesson.
  void zeroAndWavelength(const char* label) {
    // Waiting for both the blank and a free exchange keeps the wavelength choice from overlapping
    // the zero's reply.
    m_app->zero().faire_le_blanc();
    ASSERT_TRUE(waitFor([&] { return m_app->state().blanc && !m_app->exchange().isBusy(); }));
    m_app->wavelength().action(QString::fromUtf8(label));
  }
  // Sleeps 5 ms per round while processing events. Returns false when the limit passes.
  bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    return waitUntil(done, limit, [] { QTest::qWait(5); });
  }
  QString file(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
  QString sessionFolder() const { return m_dir.filePath(QStringLiteral("seances")); }
  // A workbook of `lesson`, as the export writes it.
  QString workbook(const session::Lesson& lesson, const char* name) {
    const QString path = file(name);
    // Written by the export code the application itself uses, so the file matches what a user
    // would have saved. A failed write fails the test with its reason.
    const export_::WriteResult r =
        export_::writeWorkbook(export_::workbookFromLesson(lesson), path.toStdString());
    EXPECT_TRUE(r.ok) << r.reason;
    return path;
  }
  // The state holds `lesson` as it is opened: the running instrument's wavelengths.
  void setLesson(const session::Lesson& lesson) {
    // Applied as a lesson opened on the running instrument, then shown, so the screens match the
    // state before the test acts.
    session::applyLesson(lesson, m_app->state(), true);
    m_app->showLesson();
  }
  // Opening keeps the running instrument's wavelengths and selected wavelength. The expected
  // lesson therefore takes those two from the state and everything else from the given lesson.
  core::Lesson opened(const session::Lesson& lesson) const {
    core::Lesson l = lesson;
    l.liste_longueurs_onde = m_app->state().liste_longueurs_onde;
    l.longueur_onde_selection = m_app->state().longueur_onde_selection;
    return l;
  }
  void pressCtrlO() {
    QTest::keyClick(m_app->window(), Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
  }
  // Just the dialog kinds in call order, so a check can compare the whole sequence at once, such
  // as {"openFile"}.
  std::vector<QString> kinds() const {
    std::vector<QString> k;
    for (const auto& c : dialogs.calls) k.push_back(c.kind);
    return k;
  }

  QTemporaryDir m_dir;
  ScriptedDialogs dialogs;
  std::unique_ptr<simulator::VirtualPortLister> m_lister;
  std::unique_ptr<app::Application> m_app;
};

TEST_F(WorkbookOpeningTest, ALessonSavedThenOpenedWithCtrlOWritesTheSameWorkbookAgain) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  ASSERT_NO_FATAL_FAILURE(zeroAndWavelength("630 nm"));
  setLesson(fullLesson());
  dialogs.savePaths.push_back(file("avant.xlsx"));
  m_app->exports().creation_excel();
  // Only the files and the settings survive into the second instance. The second open dialog
  // relies on the settings to start in the folder of this save.
  m_app->end();
  m_app.reset();
  dialogs.calls.clear();

  ASSERT_NO_FATAL_FAILURE(start('A'));
  ASSERT_NO_FATAL_FAILURE(zeroAndWavelength("630 nm"));
  dialogs.openPaths.push_back(file("avant.xlsx"));
  pressCtrlO();
  ASSERT_EQ(kinds(), std::vector<QString>{"openFile"});
  const ui::Dialogs::OpenFileRequest& request = dialogs.calls[0].openRequest;
  // The folder the last workbook was saved to.
  EXPECT_EQ(QDir(request.initialFolder), QDir(m_dir.path()));
  ASSERT_EQ(request.types.size(), 1u);
  EXPECT_EQ(ui::nameFilter(request.types[0]), "Classeurs (*.xlsx *.ods)");
  EXPECT_EQ(m_app->state().lesson(), opened(fullLesson()));
  // The screens show it: the table's entries, the spectrum on the main screen.
  EXPECT_EQ(m_app->calibration().table().entry(3)->text(), "4e-1");
  EXPECT_TRUE(m_app->window()->spectrumPanel()->isVisible());

  dialogs.savePaths.push_back(file("apres.xlsx"));
  m_app->exports().creation_excel();
  const Package was(file("avant.xlsx").toStdString());
  const Package is(file("apres.xlsx").toStdString());
  ASSERT_TRUE(was.opened);
  ASSERT_TRUE(is.opened);
  EXPECT_EQ(is.names, was.names);
  for (const auto& [name, text] : was.entries) {
    // docProps entries carry the creation date and so differ between saves. Every other entry must
    // match byte for byte.
    if (name.rfind("docProps/", 0) == 0) continue;  // the creation date
    const std::string& now = is[name];
    // Finds the first differing position so a failure prints up to 160 characters around it from
    // both files. For a difference at 200, characters 120 to 279 are shown.
    const auto at = std::mismatch(now.begin(), now.end(), text.begin(), text.end()).first;
    const std::size_t i = static_cast<std::size_t>(at - now.begin());
    EXPECT_TRUE(now == text) << name << " differs at " << i << ": "
                             << now.substr(i > 80 ? i - 80 : 0, 160)
                             << "\nwas: " << text.substr(i > 80 ? i - 80 : 0, 160);
  }
}

TEST_F(WorkbookOpeningTest, TheMenusEntryOpensTheDialogInTheDocumentsFolderFirst) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  const QString path = workbook(calibrationLesson(), "loi.xlsx");
  // The third action of each of the three menus opens a workbook. No open path is scripted, so
  // each dialog is cancelled and only its request is checked.
  for (const char* name : {"menu_spectre", "menu_context_loi", "menu_context_cinetique"}) {
    dialogs.calls.clear();
    auto* menu = m_app->window()->findChild<QMenu*>(QString::fromLatin1(name));
    ASSERT_NE(menu, nullptr);
    menu->actions()[2]->trigger();
    ASSERT_EQ(kinds(), std::vector<QString>{"openFile"}) << name;  // cancelled
    // With no workbook opened or saved yet, the dialog starts in the documents folder.
    EXPECT_EQ(dialogs.calls[0].openRequest.initialFolder,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(dialogs.calls[0].openRequest.title, "Ouvrir un classeur");
  }
  dialogs.openPaths.push_back(path);
  m_app->opening().ouvrir_classeur();
  EXPECT_EQ(m_app->state().lesson(), opened(calibrationLesson()));
  // Opened from there, the dialog starts there next time.
  dialogs.calls.clear();
  // No path is queued this time, so the dialog is cancelled; only its starting folder matters.
  m_app->opening().ouvrir_classeur();
  EXPECT_EQ(QDir(dialogs.calls[0].openRequest.initialFolder), QDir(m_dir.path()));
}

TEST_F(WorkbookOpeningTest, MeasurementsAreReplacedOnlyAfterAYes) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  ASSERT_NO_FATAL_FAILURE(zeroAndWavelength("630 nm"));
  const QString path = workbook(calibrationLesson(), "loi.xlsx");
  struct Case {
    bool yes;
    bool replaced;
  };
  // A no leaves the lesson untouched and open returns false; a yes replaces it. The question
  // counts what would be lost: fullLesson's spectrum, 5 standards, 3 X measurements and 121
  // kinetic points.
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    setLesson(fullLesson());
    const core::Lesson before = m_app->state().lesson();
    dialogs.calls.clear();
    dialogs.answers.push_back(c.yes);
    EXPECT_EQ(m_app->opening().open(path), c.replaced);
    ASSERT_EQ(kinds(), std::vector<QString>{"question"});
    EXPECT_EQ(dialogs.calls[0].text.toStdString(),
              "La séance en cours contient des mesures (spectre, 5 étalons, 3 mesures de X, 121 "
              "points de cinétique).\nLe classeur « loi.xlsx » les remplace : rien n'est gardé "
              "de la séance en cours.\nVoulez-vous l'ouvrir ?");
    EXPECT_EQ(m_app->state().lesson(), c.replaced ? opened(calibrationLesson()) : before)
        << "yes " << c.yes;
  }
  // Typed entries alone are not measurements: no question.
  core::Lesson typed;
  // A lesson with one typed entry and no measured value, on the running wavelengths, so nothing
  // but measurements could trigger the question.
  typed.liste_longueurs_onde = m_app->state().liste_longueurs_onde;
  typed.longueur_onde_selection = "630 nm";
  typed.saisies[0] = "3";
  m_app->state().lesson() = typed;
  dialogs.calls.clear();
  EXPECT_TRUE(m_app->opening().open(path));
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(WorkbookOpeningTest, OnTheLawScreenTheScreenShowsTheOpenedLesson) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  ASSERT_NO_FATAL_FAILURE(zeroAndWavelength("480 nm"));
  // Enters the law screen before the opening, so the test covers refreshing a screen that is
  // already shown.
  m_app->calibration().law().loi();
  // An entry that is not a number would stop the return button; opening replaces it.
  m_app->calibration().table().entry(0)->setText(QStringLiteral("abc"));
  EXPECT_TRUE(m_app->opening().open(workbook(calibrationLesson(), "loi.xlsx")));
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_TRUE(m_app->calibration().law().isShown());
  EXPECT_EQ(m_app->calibration().table().entry(0)->text(), "1");
  EXPECT_EQ(m_app->calibration().table().entry(2)->text(), "2.5");
  // The absorbance 0.31 is shown with three decimals.
  EXPECT_EQ(m_app->calibration().table().absorbanceText(2)->text(), "0.310");
  EXPECT_TRUE(
      m_app->calibration().law().button(calibration::LawScreen::Graphique)->isEnabledState());
}

TEST_F(WorkbookOpeningTest, WhileTheInstrumentIsBusyOpeningIsRefusedAndNothingMixes) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  ASSERT_NO_FATAL_FAILURE(zeroAndWavelength("630 nm"));
  const QString path = workbook(calibrationLesson(), "loi.xlsx");
  // Each refusal must raise exactly one warning with the busy text. The workbook's two standards
  // must never reach the state, which is why the test watches liste_concentrations.
  const auto refused = [&](const char* when, const std::function<void()>& tryIt) {
    dialogs.calls.clear();
    tryIt();
    ASSERT_EQ(kinds(), std::vector<QString>{"warning"}) << when;
    EXPECT_EQ(dialogs.calls[0].text, app::WorkbookOpening::kBusyText) << when;
    // The workbook's standards never reach the state (a run's points may, meanwhile).
    EXPECT_TRUE(m_app->state().liste_concentrations.empty()) << when;
  };
  // A measurement: its reply comes through the event loop, after this.
  m_app->zero().faire_le_blanc();
  // Still busy right after the call, because the zero's reply is handled later in the event loop.
  ASSERT_TRUE(m_app->exchange().isBusy());
  refused("zero", [&] { m_app->opening().open(path); });
  ASSERT_TRUE(waitFor([&] { return !m_app->exchange().isBusy(); }));

  // A kinetic run, which leaves the window's input alone: Ctrl+O gets the message, no dialog.
  m_app->kinetics().cinetique();
  m_app->kinetics().demarrer_cinetique();
  ASSERT_TRUE(m_app->exchange().isBusy());
  // A path is queued so that a dialog, if one opened, would find it. The refusal must come before
  // the open dialog, so the queued path stays unused.
  dialogs.openPaths.push_back(path);
  refused("kinetic run, Ctrl+O", [&] { pressCtrlO(); });
  refused("kinetic run, a drop", [&] { m_app->opening().open(path); });
  m_app->kinetics().arret_cinetique();
  ASSERT_TRUE(waitFor([&] { return !m_app->exchange().isBusy(); }));
  dialogs.calls.clear();
  // The stopped run left kinetic points, so this opening asks first; the yes lets the workbook
  // replace them.
  dialogs.answers.push_back(true);  // the run's points are measurements
  EXPECT_TRUE(m_app->opening().open(path));
  EXPECT_EQ(m_app->state().liste_concentrations, (std::vector<double>{1.0, 2.5}));
  EXPECT_TRUE(m_app->state().liste_absorbance_cinetique.empty());
  // The kinetics screen is entered again: the old run's graph went with it.
  EXPECT_TRUE(m_app->kinetics().isShown());
  // The kinetics screen stays shown, but its panel is hidden because the run it plotted was
  // replaced.
  EXPECT_FALSE(m_app->window()->kineticsPanel()->isVisible());
}

TEST_F(WorkbookOpeningTest, EachBadFileGetsOneMessageNamingItAndTheLessonStaysAsItWas) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  setLesson(fullLesson());
  const core::Lesson before = m_app->state().lesson();
  QFile good(workbook(calibrationLesson(), "bon.xlsx"));
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray bytes = good.readAll();
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  // Three failures: tab-separated text saved under a spreadsheet name, a valid workbook cut in
  // half, and a folder with a workbook's name.
  const Case cases[] = {
      {"notes.xlsx", QByteArray("lambda\tA\n415\t0,312\n"),
       "ce n'est pas un classeur .xlsx ou .ods"},
      {"coupe.xlsx", bytes.left(bytes.size() / 2), "le fichier est endommagé"},
      {"dossier.xlsx", QByteArray(), "ce n'est pas un fichier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = file(c.name);
    // The folder case has no bytes to write, so it is made with mkpath instead.
    if (QByteArray(c.name) == "dossier.xlsx") {
      ASSERT_TRUE(QDir().mkpath(path));
    } else {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    dialogs.calls.clear();
    EXPECT_FALSE(m_app->opening().open(path));
    ASSERT_EQ(kinds(), std::vector<QString>{"error"});
    // The message puts the reason after the colon, then a blank line, then the full path.
    EXPECT_EQ(dialogs.calls[0].text,
              QStringLiteral("Ce classeur ne peut pas être ouvert : %1.\n\n%2")
                  .arg(QString::fromUtf8(c.reason), path));
    EXPECT_EQ(m_app->state().lesson(), before);
  }
}

// A workbook that takes long to refuse (5 million nested elements, 35 MB of markup) is read
// off the GUI thread: the window's events run meanwhile, and the refusal comes as one message.
TEST_F(WorkbookOpeningTest, AFileIsReadWhileTheWindowKeepsAnswering) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  const QString path = QDir::current().filePath("tests/export/fixtures/hostile/imbrication-5m.ods");
  // A 5 ms timer counts how often the event loop ran during open. At least three ticks show that
  // the read did not hold the GUI thread for its whole length.
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(5);
  dialogs.calls.clear();
  EXPECT_FALSE(m_app->opening().open(path));
  tick.stop();
  EXPECT_GE(ticks, 3);
  ASSERT_EQ(kinds(), std::vector<QString>{"error"});
  EXPECT_TRUE(dialogs.calls[0].text.contains("imbriqué trop profondément"))
      << dialogs.calls[0].text.toStdString();
}

TEST_F(WorkbookOpeningTest, AFileDroppedOnTheWindowOpensAndSeveralFilesAreNotTaken) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  const QString path = workbook(calibrationLesson(), "loi.xlsx");
  // Onto an entry of the table, which would take a dropped text itself.
  QWidget* target = m_app->calibration().table().entry(0);
  // Sends the enter event to the target as a real drag would, and sends the drop only if the enter
  // was accepted. Returns whether the window took the drag.
  const auto drag = [&](const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    // Text is set as well, so that an entry which accepts dropped text would take it. The file's
    // contents must win over the text.
    mime.setText(urls.isEmpty() ? QString() : urls.front().toString());
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (enter.isAccepted()) {
      QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &drop);
    }
    QApplication::processEvents();
    return enter.isAccepted();
  };
  // Two files at once and a remote URL are both refused at the enter stage, and nothing reaches
  // the state.
  EXPECT_FALSE(drag({QUrl::fromLocalFile(path), QUrl::fromLocalFile(file("autre.xlsx"))}));
  EXPECT_FALSE(drag({QUrl(QStringLiteral("https://example.org/loi.xlsx"))}));
  EXPECT_TRUE(m_app->state().liste_concentrations.empty());
  EXPECT_TRUE(drag({QUrl::fromLocalFile(path)}));
  EXPECT_EQ(m_app->state().lesson(), opened(calibrationLesson()));
  EXPECT_TRUE(m_app->calibration().table().entry(0)->text() == "1");
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(WorkbookOpeningTest, WhatASpreadsheetsEditsDroppedIsToldOnceTheLessonIsOpen) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  // Saved and edited by openpyxl (scripts/make-workbook-fixtures); the tests run from the
  // repository's root.
  const QString path = QStringLiteral("tests/export/fixtures/lecon-openpyxl-modifiee.xlsx");
  // Reads the workbook directly to get the expected lesson and notices. The test needs at least
  // one notice to be meaningful.
  const export_::WorkbookOpened read = export_::openLessonWorkbook(path.toStdString());
  ASSERT_TRUE(read.lesson) << read.message;
  ASSERT_FALSE(read.notices.empty());
  EXPECT_TRUE(m_app->opening().open(path));
  ASSERT_EQ(kinds(), std::vector<QString>{"information"});
  // The expected message is the opened line, then each notice after a blank line, in the reader's
  // order.
  QString expected = QStringLiteral("Le classeur « lecon-openpyxl-modifiee.xlsx » est ouvert.");
  for (const std::string& notice : read.notices)
    expected += "\n\n" + QString::fromStdString(notice);
  EXPECT_EQ(dialogs.calls[0].text, expected);
  EXPECT_EQ(m_app->state().liste_concentrations, read.lesson->liste_concentrations);
}

TEST_F(WorkbookOpeningTest, AnotherModelKeepsTheCalibrationAsARecordAndAsksForNewStandards) {
  // Model B opening a workbook written for model A: the spectrum is dropped, the wavelengths
  // become model B's six, and the calibration and kinetics are kept.
  ASSERT_NO_FATAL_FAILURE(start('B'));
  EXPECT_TRUE(m_app->opening().open(workbook(fullLesson(), "modele-a.xlsx")));
  ASSERT_EQ(kinds(), std::vector<QString>{"information"});
  EXPECT_EQ(dialogs.calls[0].text,
            "Le ocrelis branché n'est pas du même modèle que celui du classeur « modele-a.xlsx » "
            ": son spectre n'est pas repris, ses longueurs d'onde ne correspondent pas.\n"
            "L'étalonnage et la cinétique sont gardés pour mémoire. Pour mesurer un nouvel X, "
            "refaites la gamme d'étalons à une longueur d'onde de ce ocrelis.");
  const core::AppState& state = m_app->state();
  EXPECT_TRUE(state.liste_absorbances_spectre.empty());
  EXPECT_EQ(state.liste_longueurs_onde.size(), 6u);
  EXPECT_EQ(state.liste_absorbances, fullLesson().liste_absorbances);
  EXPECT_EQ(state.liste_absorbance_cinetique, fullLesson().liste_absorbance_cinetique);
  EXPECT_FALSE(m_app->window()->spectrumPanel()->isVisible());
}

TEST_F(WorkbookOpeningTest, AWavelengthOtherThanTheLessonsIsSaidInTheInformationBar) {
  ASSERT_NO_FATAL_FAILURE(start('A'));
  ASSERT_NO_FATAL_FAILURE(zeroAndWavelength("590 nm"));
  EXPECT_TRUE(m_app->opening().open(workbook(calibrationLesson(), "loi.xlsx")));
  // Polled because the information bar may update after open returns.
  ASSERT_TRUE(waitFor([&] {
    return m_app->window()->infoBar()->text() ==
           "Attention : les mesures reprises ont été faites à 480 nm, la longueur d'onde "
           "choisie est 590 nm.";
  })) << m_app->window()->infoBar()->text().toStdString();
}

TEST_F(WorkbookOpeningTest, AFileGivenAtStartWaitsForTheModelAndSetsTheInterruptedLessonAside) {
  // An interrupted lesson left by an instance that is gone.
  ASSERT_TRUE(QDir().mkpath(sessionFolder()));
  {
    QFile f(QDir(sessionFolder()).filePath(QStringLiteral("seance-4242-1.ocrelis")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(session::encodeLesson(fullLesson())));
  }
  session::Lesson given = calibrationLesson();
  // Eight spectrum values, one for each wavelength of calibrationLesson, so the spectrum matches
  // the workbook's wavelength list.
  given.liste_absorbances_spectre.assign(8, Absorbance::measured(0.25));
  const QString path = workbook(given, "donne.xlsx");
  bool waited = false;
  ASSERT_NO_FATAL_FAILURE(start(
      'A',
      [&] {
        // Runs before the link starts, so no model is known yet. The concentrations enter the
        // state at once, while the spectrum is held back.
        ASSERT_TRUE(m_app->opening().openAtStart(path));
        // In the state at once; the spectrum waits for the instrument's model.
        EXPECT_EQ(m_app->state().liste_concentrations, (std::vector<double>{1.0, 2.5}));
        waited = m_app->state().liste_absorbances_spectre.empty();
      },
      true));
  EXPECT_TRUE(waited);
  // The held spectrum reaches the state once the link has read model A.
  ASSERT_TRUE(waitFor([&] { return !m_app->state().liste_absorbances_spectre.empty(); }));
  EXPECT_EQ(m_app->state().lesson(), opened(given));
  EXPECT_TRUE(dialogs.calls.empty());  // no offer of the interrupted lesson
  // Set aside, not lost, and the status bar says where.
  const QStringList aside =
      QDir(sessionFolder()).entryList({QStringLiteral("seance-interrompue-*")});
  ASSERT_EQ(aside.size(), 1);
  const QString notice = m_app->window()->statusBar()->notice();
  EXPECT_TRUE(
      notice.startsWith("Le classeur « donne.xlsx » est ouvert ; la séance interrompue du "))
      << notice.toStdString();
  // The status notice ends with the kept file's name, so the user can find it.
  EXPECT_TRUE(notice.endsWith(aside[0])) << notice.toStdString();
  QFile kept(QDir(sessionFolder()).filePath(aside[0]));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  const auto read = session::decodeLesson(kept.readAll().toStdString());
  ASSERT_TRUE(read.lesson) << read.reason;
  EXPECT_EQ(read.lesson->liste_absorbance_cinetique, fullLesson().liste_absorbance_cinetique);
  // From now on the session file keeps the opened lesson.
  ASSERT_TRUE(waitFor([&] { return m_app->session()->settled(); }));
  QFile own(m_app->session()->sessionFile());
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  const auto ownRead = session::decodeLesson(own.readAll().toStdString());
  ASSERT_TRUE(ownRead.lesson) << ownRead.reason;
  EXPECT_EQ(ownRead.lesson->liste_absorbances_spectre, given.liste_absorbances_spectre);
  EXPECT_EQ(ownRead.lesson->liste_concentrations, given.liste_concentrations);
}

TEST_F(WorkbookOpeningTest, BeforeTheInstrumentIsFoundTheSessionFileKeepsTheWaitingSpectrum) {
  session::Lesson given = calibrationLesson();
  given.liste_absorbances_spectre.assign(8, Absorbance::measured(0.25));
  m_app = std::make_unique<app::Application>(dialogs);
  app::StartOptions options;
  // Never shown and no link started, so the spectrum stays held back for the whole test.
  options.show = false;
  options.sessionFolder = sessionFolder();
  QString error;
  ASSERT_TRUE(m_app->startUp(options, &error)) << error.toStdString();
  ASSERT_TRUE(m_app->opening().openAtStart(workbook(given, "donne.xlsx")));
  EXPECT_TRUE(m_app->state().liste_absorbances_spectre.empty());
  // No instrument: an end now must not lose what the state does not show yet.
  ASSERT_TRUE(waitFor([&] { return m_app->session()->settled(); }));
  // Ends while the spectrum is still held back. The session file must still carry it, with the
  // lesson's eight wavelengths and its 480 nm choice.
  m_app->end();
  QFile own(m_app->session()->sessionFile());
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  const auto read = session::decodeLesson(own.readAll().toStdString());
  ASSERT_TRUE(read.lesson) << read.reason;
  EXPECT_EQ(read.lesson->liste_longueurs_onde, given.liste_longueurs_onde);
  EXPECT_EQ(read.lesson->longueur_onde_selection, "480 nm");
  EXPECT_EQ(read.lesson->liste_absorbances_spectre, given.liste_absorbances_spectre);
  EXPECT_EQ(read.lesson->liste_concentrations, given.liste_concentrations);
}

TEST_F(WorkbookOpeningTest, ABadFileGivenAtStartIsToldOnceTheWindowIsUpAndTheOfferStillComes) {
  ASSERT_TRUE(QDir().mkpath(sessionFolder()));
  {
    QFile f(QDir(sessionFolder()).filePath(QStringLiteral("seance-4242-1.ocrelis")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(session::encodeLesson(fullLesson())));
  }
  const QString path = file("absent.xlsx");
  // This no answers the offer of the interrupted lesson. The offer must still come after the error
  // for the missing file.
  dialogs.answers.push_back(false);
  ASSERT_NO_FATAL_FAILURE(start(
      'A', [&] { EXPECT_FALSE(m_app->opening().openAtStart(path)); }, true));
  // Waits for both dialogs: the error shown once the window is up, then the question about the
  // interrupted lesson.
  ASSERT_TRUE(waitFor([&] { return dialogs.calls.size() >= 2; }));
  EXPECT_EQ(kinds(), (std::vector<QString>{"error", "question"}));
  EXPECT_TRUE(dialogs.calls[0].text.contains(path)) << dialogs.calls[0].text.toStdString();
  EXPECT_TRUE(dialogs.calls[1].text.startsWith("Une séance interrompue le "));
  EXPECT_TRUE(m_app->state().liste_concentrations.empty());
}

}  // namespace
}  // namespace ocrelis::test
