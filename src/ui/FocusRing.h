#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ocrelis::ui {

// Draws a clear ring round the focused widget while the focus came from the keyboard (Tab,
// Shift+Tab, a shortcut, or the program moving it after a key), never after a click, so that
// a pointer user sees the screens unchanged. The ring is two bands outside the widget, black
// then white, so it stands out at least 3:1 from any background, light or dark; kept inside
// the parent, so a widget that fills it is ringed on its own edge.
class FocusRing : public QObject {
  Q_OBJECT
 public:
  static constexpr int kBand = 2;  // pixels of each band

  // One for the whole application, installed on it; it lives as long as the application.
  static FocusRing& install();
  // The ring's widget, or nullptr while no ring shows; for tests.
  QWidget* ring() const;
  QWidget* target() const { return m_target; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit FocusRing(QObject* parent);
  void showAround(QWidget* widget);
  void hideRing();
  void place();

  QPointer<QWidget> m_target;
  QPointer<QWidget> m_ring;
  bool m_lastInputWasKey = false;
};

}  // namespace ocrelis::ui
