#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace ocrelis::ui {

// Waits for the first paint of a window after watch(): a result that replaces a waiting screen
// is handed over only once that screen has been painted, even when the result is there at
// once. A window that does not paint (minimised) is waited for no longer than a fifth of a
// second. `painted` is called once per watch(), on the GUI thread, after that paint.
class FirstPaintWait : public QObject {
  Q_OBJECT
 public:
  FirstPaintWait(QWidget* window, std::function<void()> painted, QObject* parent = nullptr);
  ~FirstPaintWait() override;

  void watch();
  // Counts as painted at once, without watching.
  void skip();
  void stop();
  bool painted() const { return m_painted; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void notePainted();

  QWidget* m_window;
  std::function<void()> m_onPainted;
  QTimer m_fallback;
  bool m_painted = true;
};

}  // namespace ocrelis::ui
