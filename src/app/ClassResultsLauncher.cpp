#include "app/ClassResultsLauncher.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QScreen>

#include "app/DataFolders.h"
#include "classresults/ClassResultsWindow.h"

namespace ocrelis::app {

namespace {

void placeOnScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
  // Room for the table's ten columns, and the graph below it, on a 1366 x 768 laptop too.
  const QSize size(std::min(1400, area.width() - 40), std::min(900, area.height() - 60));
  window.resize(size);
  window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void setIcon(QWidget& window) {
  const QString images = findDataFolder(QStringLiteral("images"),
                                        builtInDataPlaces(QApplication::applicationDirPath()));
  if (!images.isEmpty())
    window.setWindowIcon(QIcon(QDir(images).filePath(QStringLiteral("logo.ico"))));
}

}  // namespace

ClassResultsLauncher::ClassResultsLauncher(ui::Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_dialogs(dialogs) {}

ClassResultsLauncher::~ClassResultsLauncher() { close(); }

void ClassResultsLauncher::open() {
  if (!m_window) {
    m_window = new classresults::ClassResultsWindow(m_dialogs);
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    setIcon(*m_window);
    placeOnScreen(*m_window);
  }
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
}

classresults::ClassResultsWindow* ClassResultsLauncher::window() const { return m_window.data(); }

void ClassResultsLauncher::close() {
  // Deleted now rather than later: its reader thread is joined before the application ends.
  delete m_window.data();
}

int runClassResultsAlone(const QStringList& paths, ui::Dialogs& dialogs) {
  classresults::ClassResultsWindow window(dialogs);
  setIcon(window);
  placeOnScreen(window);
  window.show();
  window.addPaths(paths);
  QEventLoop loop;
  QObject::connect(&window, &classresults::ClassResultsWindow::closed, &loop, &QEventLoop::quit);
  loop.exec();
  // Its enlarged views go with it.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != &window && w->isVisible()) w->close();
  }
  return 0;
}

}  // namespace ocrelis::app
