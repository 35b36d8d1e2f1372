#include "ui/Announcement.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace ocrelis::ui {

namespace {

AnnouncementRecorder& recorder() {
  static AnnouncementRecorder r;
  return r;
}

// Sends the first Tab pressed on the shower to the next step, then goes.
class NextStep : public QObject {
 public:
  NextStep(QWidget& shower, QWidget& next) : QObject(&shower), m_next(&next) {
    shower.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      if (m_next && m_next->isEnabled() && m_next->isVisible()) {
        m_next->setFocus(Qt::TabFocusReason);
        deleteLater();
        return true;
      }
    }
    if (event->type() == QEvent::FocusOut) deleteLater();
    return false;
  }

 private:
  QPointer<QWidget> m_next;
};

}  // namespace

void announce(QWidget& shower, const QString& sentence, QWidget* next) {
  shower.setAccessibleName(sentence);
  for (QObject* child : shower.children()) {
    if (auto* old = dynamic_cast<NextStep*>(child)) old->deleteLater();
  }
  if (next) new NextStep(shower, *next);
  shower.setFocus(Qt::OtherFocusReason);
  if (recorder()) recorder()(shower, sentence);
}

QString spokenNumber(QString shown) { return shown.replace(QLatin1Char('.'), QLatin1Char(',')); }

void setAnnouncementRecorder(AnnouncementRecorder r) { recorder() = std::move(r); }

}  // namespace ocrelis::ui
