#include "ui/WindowCentring.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <string>

#include "core/Layout.h"

namespace ocrelis::ui {

void centrefenetre(QWidget* window) {
  window->ensurePolished();
  if (window->layout()) window->layout()->activate();
  window->setWindowOpacity(0.0);
  const QRect g = window->geometry();
  const std::string text = QStringLiteral("%1x%2+%3+%4")
                               .arg(g.width())
                               .arg(g.height())
                               .arg(g.x())
                               .arg(g.y())
                               .toStdString();
  const auto geometry = core::geoliste(text);
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (geometry && screen) {
    const QSize s = screen->geometry().size();
    const core::Placement p =
        core::centredPlacement(geometry->width, geometry->height, s.width(), s.height());
    // A window larger than the screen would start off its top-left corner; keep that corner on.
    window->move(std::max(0, p.x), std::max(0, p.y));
  }
  window->setWindowOpacity(1.0);
}

}  // namespace ocrelis::ui
