/*
 * Keeps the lesson in this instance's session file while it is measured, and offers back lessons
 * left by interrupted instances. start claims a file through SessionFiles and builds a
 * SessionWriter whose heartbeat keeps the instance's lock fresh. A repeating timer runs watch,
 * which retries a failed claim or write, shows or clears the status-bar notice, and lets go of a
 * taken-over file once a later write has landed. changed queues at most one flush per turn of the
 * event loop, and flush hands a snapshot to the writer. stop ends the writer with a bounded wait,
 * keeping or removing the file depending on whether the user chose to quit.
 */
#include "app/SessionKeeper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/Application.h"
#include "app/LessonRestore.h"
#include "app/LinkSupervisor.h"
#include "platform/RegularFile.h"
#include "session/core/LessonFormat.h"
#include "session/core/SessionFiles.h"
#include "session/core/SessionWriter.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/StatusBar.h"

namespace ocrelis::app {

namespace {

// Labels handed to setAside: one for an interrupted lesson kept for later, one for a file that
// could not be read or decoded.
const QString kAsideInterrupted = QStringLiteral("interrompue");
const QString kAsideUnreadable = QStringLiteral("illisible");

// Reads a whole session file, refusing anything larger than session::kMaxLessonFileBytes; an empty
// optional means it could not be read, with `reason` then printed by the caller.
std::optional<std::string> readSmallFile(const QString& path, std::string* reason) {
  return platform::readRegularFile(std::filesystem::path(path.toStdString()),
                                   session::kMaxLessonFileBytes, reason);
}

}  // namespace

SessionKeeper::SessionKeeper(Application& app) : QObject(nullptr), m_app(app) {}

void SessionKeeper::lessonOpened(const QString& name) { m_lessonOpened = name; }

SessionKeeper::~SessionKeeper() { stop(); }

// The timer starts before the first claim, so a failed claim is retried every kRetryPeriod; on
// failure m_files is still set, so offerInterrupted can still offer the lessons the folder holds.
bool SessionKeeper::start(const QString& folder) {
  m_files = std::make_unique<session::SessionFiles>(folder);
  m_watch = new QTimer(this);
  m_watch->setInterval(kRetryPeriod);
  connect(m_watch, &QTimer::timeout, this, [this] { watch(); });
  m_watch->start();
  QString reason;
  if (makeWriter(&reason)) return true;
  std::cerr << "ocrelis: the lesson cannot be kept for now: " << reason.toStdString() << "\n";
  // Said once the event loop runs, over the window rather than before it.
  QTimer::singleShot(0, this, [this] { watch(); });
  return false;
}

// Has no effect before start, since the timer exists only from then on.
void SessionKeeper::setRetryPeriod(std::chrono::milliseconds period) {
  if (m_watch) m_watch->setInterval(period);
}

// The own file is claimed only once (claimed() skips later claims); the heartbeat captures copies
// of the lock path and holder, so it does not depend on this object.
bool SessionKeeper::makeWriter(QString* reason) {
  if (!m_files->claimed() && !m_files->claim(reason)) return false;
  const QString lock = m_files->ownLock();
  const session::LockHolder me = session::LockHolder::thisProcess();
  m_writer = std::make_unique<session::SessionWriter>(
      m_files->ownFile().toStdString(), session::SessionWriter::WriteFile{},
      session::SessionWriter::Heartbeat{session::SessionFiles::kHeartbeatPeriod,
                                        [lock, me] { session::SessionFiles::beat(lock, me); }});
  return true;
}

// Without a writer, changed drops every change, so once a claim finally succeeds the whole lesson
// is submitted at once.
void SessionKeeper::watch() {
  if (m_stopped || !m_files || m_app.window()->isDestroyed()) return;
  if (!m_writer) {
    if (!makeWriter(nullptr)) {
      tell(QStringLiteral("le dossier %1 n'est pas utilisable")
               .arg(QDir::toNativeSeparators(m_files->folder())));
      return;
    }
    changed();  // the lesson as it stands, now that it has a file
  }
  // The notice shows only the text after the last ": ", e.g. "write: No space left on device"
  // gives "No space left on device"; changed then queues a new snapshot, so each timer tick is one
  // retry.
  if (m_writer->failing()) {
    // What the system said, without our name of the step.
    const std::string failure = m_writer->lastFailure();
    const auto colon = failure.rfind(": ");
    tell(QString::fromLocal8Bit(colon == std::string::npos ? failure : failure.substr(colon + 2)));
    changed();  // tried again
    return;
  }
  // Nothing has reached the disk yet, so the notice stays and a taken-over file is kept.
  if (m_writer->written() == 0) return;
  // Only its own notice: the status bar may say something else meanwhile.
  if (m_noticeShown) m_app.window()->statusBar()->setNotice({});
  m_noticeShown = false;
  // The taken-over file goes only when the writer has written more than it had at take-over, i.e.
  // the lesson now sits in this instance's own file.
  if (!m_takenOver.isEmpty() && m_writer->written() > m_writtenAtTakeOver) {
    m_files->discard(m_takenOver);
    m_takenOver.clear();
  }
}

// The status-bar notice is set on every failure, but the modal warning is shown only the first
// time; the link steps aside while it is open and comes back after.
void SessionKeeper::tell(const QString& reason) {
  const QString text =
      QStringLiteral("Les mesures ne peuvent pas être mises à l'abri : %1").arg(reason);
  m_app.window()->statusBar()->setNotice(text);
  m_noticeShown = true;
  if (m_told) return;
  m_told = true;
  if (m_link) m_link->stepAside(true);
  m_app.dialogs().warning(
      m_app.window(), QStringLiteral("Ocrelis"),
      text + QStringLiteral(".\nLes mesures continuent, mais une panne les perdrait. Ocrelis "
                            "réessaie toutes les quelques secondes."));
  if (m_link) m_link->stepAside(false);
}

QString SessionKeeper::sessionFile() const { return m_files ? m_files->ownFile() : QString(); }

// With no writer, only a queued flush counts; otherwise the writer must also have nothing pending.
bool SessionKeeper::settled() const { return !m_flushQueued && (!m_writer || m_writer->settled()); }

// m_flushQueued stays true until flush runs, so all the changes made in one turn of the event loop
// give one snapshot.
void SessionKeeper::changed() {
  if (!m_writer || m_stopped || m_flushQueued) return;
  m_flushQueued = true;
  QTimer::singleShot(0, this, [this] { flush(); });
}

void SessionKeeper::flush() {
  // Cleared first, so any change from here on queues another flush instead of being lost.
  m_flushQueued = false;
  if (!m_writer || m_stopped) return;
  m_writer->submit(snapshot());
}

// lessonRestore adds what it still holds waiting; savedAtMs is wall-clock milliseconds, later used
// to date a lesson set aside.
session::Lesson SessionKeeper::snapshot() const {
  session::Lesson lesson = currentLesson(m_app);
  m_app.lessonRestore().addWaiting(lesson);
  lesson.savedAtMs = QDateTime::currentMSecsSinceEpoch();
  return lesson;
}

session::Lesson currentLesson(Application& app) { return session::lessonFromState(app.state()); }

// Each adopted file ends one of four ways: set aside as unreadable (dated by its modification
// time, since its contents cannot be read), discarded when it holds no measurements, offered, or
// set aside as interrupted with its own saved time.
void SessionKeeper::offerInterrupted() {
  if (!m_files || m_stopped) return;
  std::optional<session::Lesson> offered;
  QString offeredFile;
  for (const QString& file : m_files->adoptInterrupted()) {
    std::string reason;
    std::optional<session::Lesson> lesson;
    if (const auto bytes = readSmallFile(file, &reason)) {
      session::LessonRead read = session::decodeLesson(*bytes);
      lesson = std::move(read.lesson);
      reason = read.reason;
    }
    const QDateTime modified = QFileInfo(file).lastModified();
    if (!lesson) {
      const QString aside = m_files->setAside(file, kAsideUnreadable, modified);
      std::cerr << "ocrelis: the session file " << file.toStdString() << " cannot be read ("
                << reason << "); it is set aside as " << aside.toStdString() << ".\n";
      continue;
    }
    if (!session::contentsOf(*lesson).any()) {
      m_files->discard(file);
      continue;
    }
    // Newest first: the first with measurements is offered, the older ones kept aside.
    if (!offered) {
      offered = std::move(lesson);
      offeredFile = file;
    } else {
      m_files->setAside(file, kAsideInterrupted,
                        QDateTime::fromMSecsSinceEpoch(lesson->savedAtMs).toLocalTime());
    }
  }
  if (!offered) return;

  // A workbook given to open wins; the interrupted lesson stays in its file, aside.
  if (!m_lessonOpened.isEmpty()) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(offered->savedAtMs).toLocalTime();
    const QString aside = m_files->setAside(offeredFile, kAsideInterrupted, at);
    // An empty result from setAside means the file was not moved, so it stays where it is and
    // comes back at the next start.
    const QString where = aside.isEmpty()
                              ? QStringLiteral("gardée, elle sera proposée au prochain démarrage")
                              : QStringLiteral("mise de côté : ") + QDir::toNativeSeparators(aside);
    std::cerr << "ocrelis: a workbook is opened; the interrupted lesson in "
              << offeredFile.toStdString() << " is "
              << (aside.isEmpty() ? std::string("kept where it is")
                                  : "set aside as " + aside.toStdString())
              << ".\n";
    const QString savedAt = session::savedAtText(*offered);
    m_app.window()->statusBar()->setNotice(
        QStringLiteral("Le classeur « %1 » est ouvert ; la séance interrompue %2 est %3")
            .arg(m_lessonOpened,
                 savedAt.isEmpty() ? QStringLiteral("à une date inconnue")
                                   : QStringLiteral("du ") + savedAt,
                 where));
    return;
  }

  // The question is modal: stop may run or the window may go while it is open, hence the check
  // after it.
  if (m_link) m_link->stepAside(true);
  const bool yes = m_app.dialogs().question(m_app.window(), QStringLiteral("Ocrelis"),
                                            session::offerText(*offered));
  if (m_link) m_link->stepAside(false);
  if (m_stopped || m_app.window()->isDestroyed()) return;
  // A declined lesson is set aside, not discarded.
  if (!yes) {
    m_files->setAside(offeredFile, kAsideInterrupted,
                      QDateTime::fromMSecsSinceEpoch(offered->savedAtMs).toLocalTime());
    return;
  }
  // The lesson becomes this instance's at once: a crash from now on offers it again. When it
  // cannot be moved, its file stays until this instance's own holds it.
  std::error_code ec;
  // With no own file (claim failed), no rename is tried and ec stays clear, so the offered file is
  // simply kept as taken over without a message.
  if (!m_files->ownFile().isEmpty()) {
    std::filesystem::rename(offeredFile.toStdString(), m_files->ownFile().toStdString(), ec);
  }
  if (!m_files->ownFile().isEmpty() && !ec) {
    m_files->discard(offeredFile);
  } else {
    if (ec) {
      std::cerr << "ocrelis: the session file " << offeredFile.toStdString()
                << " cannot be taken over (" << ec.message() << "); it is kept until the lesson "
                << "is written again.\n";
    }
    m_takenOver = offeredFile;
    // With no writer yet the mark is 0, so the first successful write after a later claim lets the
    // old file go.
    m_writtenAtTakeOver = m_writer ? m_writer->written() : 0;
  }
  // changed after the restore writes the restored lesson into this instance's own file.
  m_app.lessonRestore().restore(*offered);
  changed();
}

void SessionKeeper::stop() {
  if (m_stopped) return;
  m_stopped = true;
  if (m_watch) m_watch->stop();
  if (!m_writer) return;
  // A hung network share can hold the last write for ever: the end waits a few seconds, then
  // leaves the writer's thread behind (every write before it is on the disk) and touches the
  // share no more (the files' destructor would remove its locks there).
  const auto leave = [this] {
    std::cerr << "ocrelis: the session folder does not answer; the end does not wait for its "
                 "last write.\n";
    (void)m_files.release();
  };
  // After a chosen quit, pending writes are dropped; the own file and any taken-over file are
  // removed, so nothing is offered at the next start.
  if (m_quitChosen) {
    if (!m_writer->abandonWithin(kEndWait)) return leave();
    m_files->removeOwn();
    if (!m_takenOver.isEmpty()) m_files->discard(m_takenOver);
    return;
  }
  // Every other end keeps the lesson: what changed last is written before the process goes.
  if (m_flushQueued) m_writer->submit(snapshot());
  if (!m_writer->finishWithin(kEndWait)) return leave();
  // The taken-over file goes only if the last write succeeded and the written count moved past the
  // take-over mark.
  if (!m_takenOver.isEmpty() && !m_writer->failing() && m_writer->written() > m_writtenAtTakeOver) {
    m_files->discard(m_takenOver);
  }
}

}  // namespace ocrelis::app
