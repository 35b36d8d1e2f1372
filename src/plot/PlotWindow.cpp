#include "plot/PlotWindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "plot/Figure.h"
#include "plot/HoverCursor.h"

namespace ocrelis::plot {

double PlotWindow::fitScale(QSizeF figurePixels, QSize room) {
  if (room.isEmpty() || figurePixels.isEmpty()) return 1.0;
  return std::min(
      {1.0, room.width() / figurePixels.width(), room.height() / figurePixels.height()});
}

PlotWindow::PlotWindow(double widthInches, double heightInches, double dpi, Show show, QSize room,
                       QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_figure(new Figure(widthInches, heightInches,
                          dpi * fitScale(QSizeF(widthInches * dpi, heightInches * dpi), room),
                          this)),
      m_hoverCursor(new HoverCursor(*m_figure)),
      m_show(show) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Ocrelis"));
  setStyleSheet(QStringLiteral("PlotWindow { background: white; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_figure, 0, Qt::AlignCenter);
}

void PlotWindow::keyPressEvent(QKeyEvent* event) {
  // Escape closes the view as its close box does.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

PlotWindow::~PlotWindow() = default;

void PlotWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

void PlotWindow::runUntilClosed() {
  QEventLoop loop;
  connect(this, &PlotWindow::closed, &loop, &QEventLoop::quit);
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (m_show == Show::Maximised)
    showMaximized();
  else
    show();
  QPointer<PlotWindow> self(this);
  // Not modal: the loop serves every window, so the main window keeps working.
  loop.exec();
  // Released here rather than whenever the outer loop gets to the deferred delete; this
  // also covers a loop ended by the application quitting with the window still open.
  delete self.data();
}

}  // namespace ocrelis::plot
