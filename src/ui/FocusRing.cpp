#include "ui/FocusRing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace ocrelis::ui {

namespace {

class RingWidget : public QWidget {
 public:
  explicit RingWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("anneau_focus"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int b = FocusRing::kBand;
    const QRectF outer = QRectF(rect()).adjusted(b / 2.0, b / 2.0, -b / 2.0, -b / 2.0);
    p.setPen(QPen(Qt::black, b));
    p.drawRect(outer);
    p.setPen(QPen(Qt::white, b));
    p.drawRect(outer.adjusted(b, b, -b, -b));
  }
};

bool keyboardReason(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

}  // namespace

FocusRing::FocusRing(QObject* parent) : QObject(parent) {}

FocusRing& FocusRing::install() {
  static QPointer<FocusRing> instance;
  if (!instance) {
    instance = new FocusRing(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(instance);
  }
  return *instance;
}

QWidget* FocusRing::ring() const { return m_ring && m_ring->isVisible() ? m_ring.data() : nullptr; }

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      m_lastInputWasKey = true;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      m_lastInputWasKey = false;
      break;
    case QEvent::FocusIn: {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (!widget || widget != QApplication::focusWidget()) break;
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      const bool keyboard =
          keyboardReason(reason) || (reason != Qt::MouseFocusReason && m_lastInputWasKey);
      if (keyboard) {
        showAround(widget);
      } else {
        hideRing();
      }
      break;
    }
    case QEvent::FocusOut:
      if (watched == m_target) hideRing();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      if (watched == m_target) place();
      break;
    case QEvent::Hide:
      if (watched == m_target) hideRing();
      break;
    default:
      break;
  }
  return false;
}

void FocusRing::showAround(QWidget* widget) {
  // A widget that only passes its focus on (a spin box's line edit) is ringed as a whole.
  QWidget* shown = widget;
  while (shown->parentWidget() && shown->parentWidget()->focusProxy() == shown) {
    shown = shown->parentWidget();
  }
  QWidget* parent = shown->parentWidget();
  if (!parent || shown->isWindow()) {
    hideRing();
    return;
  }
  m_target = shown;
  if (!m_ring || m_ring->parentWidget() != parent) {
    delete m_ring;
    m_ring = new RingWidget(parent);
  }
  place();
}

void FocusRing::hideRing() {
  if (m_ring) m_ring->hide();
  m_target = nullptr;
}

void FocusRing::place() {
  if (!m_ring || !m_target) return;
  const int w = 2 * kBand;
  // A widget that fills its parent (the calibration table) is ringed on its own edge, since
  // a ring outside it would be cut off.
  m_ring->setGeometry(
      m_target->geometry().adjusted(-w, -w, w, w).intersected(m_ring->parentWidget()->rect()));
  m_ring->raise();
  m_ring->show();
}

}  // namespace ocrelis::ui
