#include "ui/FileDrop.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace ocrelis::ui {

FileDrop::FileDrop(QWidget& window, Dropped dropped)
    : QObject(&window), m_window(window), m_dropped(std::move(dropped)) {
  m_window.setAcceptDrops(true);
  // On the application, since a drop goes to the widget under the pointer first.
  QCoreApplication::instance()->installEventFilter(this);
}

FileDrop::~FileDrop() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

QString FileDrop::droppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != &m_window) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QString path = droppedFile(drop->mimeData());
  if (path.isEmpty()) {
    drop->ignore();
    return true;
  }
  drop->acceptProposedAction();
  if (type == QEvent::Drop) {
    // After the drag has ended: the source's event loop must not wait behind our dialogs.
    QTimer::singleShot(0, this, [this, path] { m_dropped(path); });
  }
  return true;
}

}  // namespace ocrelis::ui
