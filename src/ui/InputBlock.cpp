/*
 * An application-wide event filter that swallows user input aimed at one window's widgets while it
 * is active. setActive installs or removes the filter on the application object. The destructor
 * switches it off, so the filter does not outlive the object.
 */
#include "ui/InputBlock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace ocrelis::ui {

namespace {

// What a modal window would take: pointer, keys, hover, drops.
bool isUserInput(QEvent::Type type) {
  // Paint, move, resize, show and close events fall to the default branch and pass, which is why
  // the blocked window still repaints and its close request still arrives.
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::ToolTip:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputBlock::InputBlock(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {}

InputBlock::~InputBlock() { setActive(false); }

void InputBlock::setActive(bool active) {
  // A repeated value returns here, so the filter is never installed twice or removed when absent.
  if (active == m_active) return;
  m_active = active;
  // Without an application object nothing is filtered, though m_active still records the request.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    if (active) {
      app->installEventFilter(this);
    } else {
      app->removeEventFilter(this);
    }
  }
}

bool InputBlock::eventFilter(QObject* watched, QEvent* event) {
  if (!isUserInput(event->type())) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  // True swallows the event. Only widgets whose top-level window is m_window are blocked, so a
  // separate dialog window parented to it keeps its own input.
  return widget != nullptr && m_window != nullptr && widget->window() == m_window;
}

}  // namespace ocrelis::ui
