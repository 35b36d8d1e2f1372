/*
 * Opens a lesson workbook (.xlsx or .ods) as the current lesson, from the standard Open shortcut's
 * file dialog, a file dropped on the window, or the command line. Both open and openAtStart read
 * the file off the GUI thread through read; take then tells the session keeper, remembers the
 * folder and hands the lesson to lessonRestore. tell shows errors and notices with the link
 * stepped aside. open refuses while the exchange is busy, checking again after each wait, and asks
 * before replacing a lesson that holds measurements.
 */
#include "app/WorkbookOpening.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>

#include "app/Application.h"
#include "app/LessonRestore.h"
#include "app/LinkSupervisor.h"
#include "app/SessionKeeper.h"
#include "export/core/WorkbookReader.h"
#include "ui/Dialogs.h"
#include "ui/FileDrop.h"
#include "ui/InstrumentExchange.h"
#include "ui/MainWindow.h"
#include "ui/ReadingWait.h"
#include "ui/WorkbookFolder.h"

namespace ocrelis::app {

namespace {

const QString kTitle = QStringLiteral("Ouvrir un classeur");

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

// m_reading makes a second read during the wait return nothing at once; nothing is also returned
// when the read is cancelled or the window is gone. The worker lambda fills `opened` by reference.
std::optional<export_::WorkbookOpened> WorkbookOpening::read(const QString& path) {
  if (m_reading) return std::nullopt;
  m_reading = true;
  export_::WorkbookOpened opened;
  const bool done = ui::readOffTheGuiThread(
      m_app.window(), QStringLiteral("Lecture du classeur « %1 »…").arg(fileName(path)),
      [&](const std::atomic<bool>& cancel) {
        opened = export_::openLessonWorkbook(std::filesystem::path(path.toStdString()), &cancel);
      });
  m_reading = false;
  if (!done || m_app.window()->isDestroyed()) return std::nullopt;
  return opened;
}

const QString WorkbookOpening::kBusyText = QStringLiteral(
    "Un classeur ne peut pas être ouvert pendant une mesure ou une cinétique.\n"
    "Il pourra l'être quand la mesure sera finie ou la cinétique arrêtée.");

// A dropped file goes through open, so it gets the same busy check and question as the dialog.
WorkbookOpening::WorkbookOpening(Application& app) : QObject(nullptr), m_app(app) {
  ui::MainWindow& window = *m_app.window();
  auto* shortcut = new QShortcut(QKeySequence::Open, &window);
  connect(shortcut, &QShortcut::activated, this, &WorkbookOpening::ouvrir_classeur);
  new ui::FileDrop(window, [this](const QString& path) { open(path); });
}

bool WorkbookOpening::refusedWhileBusy() {
  // The exchange's busy state covers a measurement and a kinetic run, a stopped run still
  // waiting for its last reply included.
  if (!m_app.exchange().isBusy()) return false;
  m_app.dialogs().warning(m_app.window(), kTitle, kBusyText);
  return true;
}

void WorkbookOpening::ouvrir_classeur() {
  if (m_app.window()->isDestroyed() || refusedWhileBusy()) return;
  ui::Dialogs::OpenFileRequest request;
  request.title = kTitle;
  request.initialFolder = ui::workbookFolder();
  request.types = {{QStringLiteral("Classeurs"), QStringLiteral("*.xlsx *.ods")}};
  const QString path = m_app.dialogs().openFile(m_app.window(), request);
  // An empty path is a cancelled dialog; the window may also have gone while the dialog was open.
  if (path.isEmpty() || m_app.window()->isDestroyed()) return;
  open(path);
}

bool WorkbookOpening::open(const QString& path) {
  if (m_app.window()->isDestroyed() || refusedWhileBusy()) return false;
  const std::optional<export_::WorkbookOpened> read = this->read(path);
  // Cancelled, or the application is ending: nothing to say.
  if (!read) return false;
  const export_::WorkbookOpened& opened = *read;
  // Something may have started while the file was read.
  if (refusedWhileBusy()) return false;
  if (!opened.lesson) {
    tell(Kind::Error, QString::fromStdString(opened.message), false);
    return false;
  }
  // What lessonRestore holds waiting is added first, so it counts among the measurements the
  // question warns about.
  session::Lesson current = currentLesson(m_app);
  m_app.lessonRestore().addWaiting(current);
  if (session::contentsOf(current).any()) {
    const QString question =
        QStringLiteral(
            "La séance en cours contient des mesures (%1).\nLe classeur « %2 » les remplace : "
            "rien n'est gardé de la séance en cours.\nVoulez-vous l'ouvrir ?")
            .arg(session::contentsText(current), fileName(path));
    if (!m_app.dialogs().question(m_app.window(), kTitle, question)) return false;
    // The state as it is now decides: nothing may have started meanwhile, but check.
    if (m_app.window()->isDestroyed() || refusedWhileBusy()) return false;
  }
  take(path, opened, false);
  return true;
}

// No busy check and no question: the command line opens it before the link is created, when
// nothing has been measured yet. Messages are deferred to the event loop.
bool WorkbookOpening::openAtStart(const QString& path) {
  const std::optional<export_::WorkbookOpened> read = this->read(path);
  if (!read) return false;
  const export_::WorkbookOpened& opened = *read;
  if (!opened.lesson) {
    tell(Kind::Error, QString::fromStdString(opened.message), true);
    return false;
  }
  take(path, opened, true);
  return true;
}

void WorkbookOpening::take(const QString& path, const export_::WorkbookOpened& opened,
                           bool atStart) {
  const QString name = fileName(path);
  // Before the lesson is set: an interrupted lesson found later is set aside for this one.
  if (SessionKeeper* session = m_app.session()) session->lessonOpened(name);
  ui::rememberWorkbookFolder(QFileInfo(path).absoluteFilePath());
  m_app.lessonRestore().open(*opened.lesson, name);
  // With no notices, nothing is shown.
  if (opened.notices.empty()) return;
  QString text = QStringLiteral("Le classeur « %1 » est ouvert.").arg(name);
  for (const std::string& notice : opened.notices) text += "\n\n" + QString::fromStdString(notice);
  tell(Kind::Information, text, atStart);
}

// With `later`, the dialog is queued until the event loop runs; the lambda copies `text` and
// checks the window again, since it may run after the application has begun to end.
void WorkbookOpening::tell(Kind kind, const QString& text, bool later) {
  const auto show = [this, kind, text] {
    if (m_app.window()->isDestroyed()) return;
    if (m_link) m_link->stepAside(true);
    if (kind == Kind::Error) {
      m_app.dialogs().error(m_app.window(), kTitle, text);
    } else {
      m_app.dialogs().information(m_app.window(), kTitle, text);
    }
    if (m_link) m_link->stepAside(false);
  };
  if (later) {
    QTimer::singleShot(0, this, show);
  } else {
    show();
  }
}

}  // namespace ocrelis::app
