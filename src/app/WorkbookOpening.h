#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "export/core/WorkbookReader.h"

namespace ocrelis::app {

class Application;
class LinkSupervisor;

// Opens a workbook as the lesson: Ctrl+O and the export menus' entry (through the open
// dialog), a file dropped on the main window, a file given on the command line or by the file
// manager. Every way reads the file as outside input, on a worker with the window painting, asks
// before replacing measurements, and hands the lesson to LessonRestore, as an interrupted lesson is
// brought back. While an exchange with the instrument or a kinetic run is under way, opening is
// refused: two lessons never mix.
class WorkbookOpening : public QObject {
  Q_OBJECT
 public:
  explicit WorkbookOpening(Application& app);

  // The link whose notices step aside for the messages shown at start-up.
  void setLink(LinkSupervisor* link) { m_link = link; }

  // The open dialog, in the folder of the last workbook, then open().
  void ouvrir_classeur();
  // Reads `path`, asks when the lesson holds measurements, and replaces the lesson. False,
  // the lesson untouched, when it is refused, cancelled or cannot be read (the user is told).
  bool open(const QString& path);
  // A file given at start-up: read at once, the lesson waiting in the state for the instrument
  // as a restored one does; its messages come once the main loop runs. False when it cannot
  // be read.
  bool openAtStart(const QString& path);

  static const QString kBusyText;

 private:
  bool refusedWhileBusy();
  // Reads the file on a worker, the window painting meanwhile; none when the user cancelled,
  // another file is being read, or the application is ending.
  std::optional<export_::WorkbookOpened> read(const QString& path);
  void take(const QString& path, const export_::WorkbookOpened& opened, bool atStart);
  enum class Kind { Error, Information };
  // A message over the link's notices, now or once the main loop runs.
  void tell(Kind kind, const QString& text, bool later);

  Application& m_app;
  LinkSupervisor* m_link = nullptr;
  bool m_reading = false;
};

}  // namespace ocrelis::app
