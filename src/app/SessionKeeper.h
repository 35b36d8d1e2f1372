#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "session/core/Lesson.h"

namespace ocrelis::session {
class SessionFiles;
class SessionWriter;
}  // namespace ocrelis::session

class QTimer;

namespace ocrelis::app {

class Application;
class LinkSupervisor;

// The lesson as the state and the widgets hold it now: the entry texts and the form of the X
// concentration text are the widgets'. The session file and the workbook keep the same.
session::Lesson currentLesson(Application& app);

// Keeps the lesson in this instance's session file as it is measured, and offers an
// interrupted lesson back at start-up.
//
// Every change of the lesson schedules a write; the GUI thread takes a snapshot of the lesson
// once the event loop is back (so that one user action makes one snapshot) and hands it to the
// writer's thread, which writes the file durably. Nothing on the GUI thread waits for the disk.
class SessionKeeper : public QObject {
  Q_OBJECT
 public:
  explicit SessionKeeper(Application& app);
  ~SessionKeeper() override;

  // Claims a session file in `folder`. False when the folder cannot be used (full disk, quota,
  // read-only home): the teacher is told once, the status bar keeps saying it, the claim is
  // tried again every few seconds, and the lessons the folder holds are still offered.
  bool start(const QString& folder);
  // The link whose notices step aside for the question, and whose model makes the spectrum
  // of a restored lesson usable or not.
  void setLink(LinkSupervisor* link) { m_link = link; }

  // The lesson changed: a snapshot is written once the event loop is back. GUI thread.
  void scheduleWrite();
  // Offers the newest interrupted lesson that holds measurements; others, and unreadable
  // files, are set aside. GUI thread, once the main window is shown.
  void offerInterrupted();
  // A workbook was opened as the lesson (`name`, for the status bar): an interrupted lesson
  // found afterwards is set aside, not offered.
  void lessonOpened(const QString& name);
  // The user chose to quit: the session file goes at the end.
  void quitChosen() { m_quitChosen = true; }
  // Application end: the last lesson is written (or, after a chosen quit, removed).
  void stop();

  QString sessionFile() const;
  // How long the end waits for the session file's last write (a hung share can hold it).
  static constexpr std::chrono::seconds kEndWait{3};
  // How often a failed write or claim is tried again (tests make it shorter).
  static constexpr std::chrono::seconds kRetryPeriod{5};
  void setRetryPeriod(std::chrono::milliseconds period);
  // Nothing waits to be written: every change so far is in the session file (or failed).
  bool settled() const;

 private:
  void flush();
  // The retry timer: claim again, write again, tell, and let go of a lesson taken over.
  void watch();
  bool makeWriter(QString* reason);
  void tell(const QString& reason);
  session::Lesson snapshot() const;

  Application& m_app;
  LinkSupervisor* m_link = nullptr;
  std::unique_ptr<session::SessionFiles> m_files;
  std::unique_ptr<session::SessionWriter> m_writer;
  bool m_flushQueued = false;
  bool m_quitChosen = false;
  bool m_stopped = false;
  QTimer* m_watch = nullptr;
  bool m_told = false;         // the dialog was shown
  bool m_noticeShown = false;  // the status bar says the lesson cannot be kept
  QString m_lessonOpened;      // the workbook opened as the lesson, "" when none
  // The lesson taken over stays in its file until this instance's own first write is done.
  QString m_takenOver;
  std::uint64_t m_writtenAtTakeOver = 0;
};

}  // namespace ocrelis::app
