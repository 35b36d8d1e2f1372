#include "ui/TransientWindows.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace ocrelis::ui {

void closeTransientWindows(const QWidget& mainWindow) {
  // Closing one window may delete others (its children); each is looked at only if alive.
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != &mainWindow && w->isVisible() && !w->property(kIndependentWindow).toBool()) {
      windows.append(w);
    }
  }
  for (const QPointer<QWidget>& w : windows) {
    if (!w || !w->isVisible()) continue;
    if (w->windowType() == Qt::ToolTip) {
      w->hide();
    } else if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
      // done() rather than close(): a notice refuses reject(), and a message box without an
      // escape button ignores a close. Both end the dialog's exec() as a cancel.
      dialog->done(QDialog::Rejected);
    } else {
      w->close();
    }
    // A window that refused to close must still not stay up.
    if (w && w->isVisible()) w->hide();
  }
}

}  // namespace ocrelis::ui
