#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace ocrelis::ui {
class Dialogs;
}
namespace ocrelis::classresults {
class ClassResultsWindow;
}

namespace ocrelis::app {

// The window "Résultats de la classe" beside the lesson: one at a time, opened from the law
// screen's export menu, and closed (its reader thread joined) at the application end.
class ClassResultsLauncher : public QObject {
  Q_OBJECT
 public:
  ClassResultsLauncher(ui::Dialogs& dialogs, QObject* parent);
  ~ClassResultsLauncher() override;

  // Shows the window, or brings the one already open to the front.
  void open();
  void close();
  classresults::ClassResultsWindow* window() const;

 private:
  ui::Dialogs& m_dialogs;
  QPointer<classresults::ClassResultsWindow> m_window;
};

// `ocrelis --classe [FILE...]`: the class's window alone, with no instrument, no port search
// and no session file, until it is closed.
int runClassResultsAlone(const QStringList& paths, ui::Dialogs& dialogs);

}  // namespace ocrelis::app
