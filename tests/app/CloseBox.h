#pragma once

#include <qpa/qwindowsysteminterface.h>

#include <QWidget>

namespace ocrelis::test {

// What the platform delivers when the user clicks a window's close box. Unlike
// QWidget::close(), it is refused while a modal window blocks the window.
inline void clickCloseBox(QWidget& window) {
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
      window.windowHandle());
}

}  // namespace ocrelis::test
