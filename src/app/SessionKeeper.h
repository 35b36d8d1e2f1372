#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "session/core/Lesson.h"

namespace ocrelis::session {
class SessionFiles;
class SessionWriter;
}  // namespace ocrelis::session

namespace ocrelis::app {

class Application;
class LinkSupervisor;

// The lesson as the state and the widgets hold it now: the entry texts and the form of the X
// concentration text are the widgets'. The session file and the workbook keep the same.
session::Lesson currentLesson(Application& app);

// Keeps the lesson in this instance's session file as it is measured, and offers an
// interrupted lesson back at start-up.
//
// Every change of measured data calls changed(); the GUI thread takes a snapshot of the state
// once the event loop is back (so that one user action makes one snapshot) and hands it to the
// writer's thread, which writes the file durably. Nothing on the GUI thread waits for the disk.
class SessionKeeper : public QObject {
  Q_OBJECT
 public:
  explicit SessionKeeper(Application& app);
  ~SessionKeeper() override;

  // Claims a session file in `folder`. False (said on stderr) when the folder cannot be used:
  // the lesson is then not kept, and nothing else changes.
  bool start(const QString& folder);
  // The link whose notices step aside for the question, and whose model makes the spectrum
  // of a restored lesson usable or not.
  void setLink(LinkSupervisor* link) { m_link = link; }

  // Data of the lesson changed. GUI thread.
  void changed();
  // Offers the newest interrupted lesson that holds measurements; others, and unreadable
  // files, are set aside. GUI thread, once the main window is shown.
  void offerInterrupted();
  // The instrument reported its model: a restored spectrum is kept if the models agree.
  void modelKnown();
  // The user chose to quit: the session file goes at the end.
  void quitChosen() { m_quitChosen = true; }
  // Application end: the last lesson is written (or, after a chosen quit, removed).
  void stop();

  QString sessionFile() const;
  // Nothing waits to be written: every change so far is in the session file (or failed).
  bool settled() const;

 private:
  void flush();
  session::Lesson snapshot() const;
  void restore(const session::Lesson& lesson);
  void showRestoredWidgets(const session::Lesson& lesson);
  void placeRestoredSpectrum();
  void sayWavelengthDifference();

  Application& m_app;
  LinkSupervisor* m_link = nullptr;
  std::unique_ptr<session::SessionFiles> m_files;
  std::unique_ptr<session::SessionWriter> m_writer;
  bool m_flushQueued = false;
  bool m_quitChosen = false;
  bool m_stopped = false;
  // A restored lesson whose spectrum waits for the instrument's model.
  std::optional<session::Lesson> m_pendingSpectrum;
  // The wavelength the restored calibration or kinetics were measured at, "" when none.
  std::string m_restoredWavelength;
  std::string m_wavelengthTold;
};

}  // namespace ocrelis::app
