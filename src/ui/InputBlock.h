#pragma once

#include <QObject>

class QWidget;

namespace ocrelis::ui {

// Takes from one window what a modal window would take from the windows it blocks (pointer,
// keys, hover) and lets everything else through: it still repaints and moves, and its close
// request, which is not input, reaches the close confirmation. A modal window would refuse
// that request too (and grey out the close box on Windows).
class InputBlock : public QObject {
  Q_OBJECT
 public:
  explicit InputBlock(QWidget* window, QObject* parent = nullptr);
  ~InputBlock() override;

  void setActive(bool active);
  bool isActive() const { return m_active; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_window;
  bool m_active = false;
};

}  // namespace ocrelis::ui
