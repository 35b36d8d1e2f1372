#include "ui/FirstPaintWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <chrono>

namespace ocrelis::ui {

namespace {
constexpr std::chrono::milliseconds kPaintFallback{200};
}

FirstPaintWait::FirstPaintWait(QWidget* window, std::function<void()> painted, QObject* parent)
    : QObject(parent), m_window(window), m_onPainted(std::move(painted)) {
  m_fallback.setSingleShot(true);
  m_fallback.setInterval(kPaintFallback);
  connect(&m_fallback, &QTimer::timeout, this, [this] {
    m_painted = true;
    if (m_onPainted) m_onPainted();
  });
}

FirstPaintWait::~FirstPaintWait() { stop(); }

void FirstPaintWait::watch() {
  m_painted = false;
  QCoreApplication::instance()->installEventFilter(this);
  m_fallback.start();
}

void FirstPaintWait::skip() {
  stop();
  m_painted = true;
}

void FirstPaintWait::stop() {
  m_fallback.stop();
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool FirstPaintWait::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && !m_painted) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == m_window) {
      m_painted = true;
      // After this paint has been done.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (m_onPainted) m_onPainted();
          },
          Qt::QueuedConnection);
    }
  }
  return false;
}

}  // namespace ocrelis::ui
