#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace ocrelis::export_ {
struct WorkbookOpened;
}

namespace ocrelis::app {

class Application;
class LinkSupervisor;

// Opens a workbook as the lesson: Ctrl+O and the export menus' entry (through the open
// dialog), a file dropped on the main window, a file given on the command line or by the file
// manager. Every way reads the file as outside input, asks before replacing measurements, and
// hands the lesson to LessonRestore, as an interrupted lesson is brought back. While an
// exchange with the instrument or a kinetic run is under way, opening is refused: two lessons
// never mix.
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
  void take(const QString& path, const export_::WorkbookOpened& opened, bool atStart);
  enum class Kind { Error, Information };
  // A message over the link's notices, now or once the main loop runs.
  void tell(Kind kind, const QString& text, bool later);

  Application& m_app;
  LinkSupervisor* m_link = nullptr;
};

}  // namespace ocrelis::app
