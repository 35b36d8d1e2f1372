#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace ocrelis::ui {

// Takes one file dropped anywhere on a window, on the widgets that would take a dropped text
// too (an entry of the table would otherwise receive the file's name). Several files, or
// anything but a local file, are refused while still dragged.
class FileDrop : public QObject {
  Q_OBJECT
 public:
  using Dropped = std::function<void(const QString& path)>;
  FileDrop(QWidget& window, Dropped dropped);
  ~FileDrop() override;

  // The one local file that `mime` holds, or "".
  static QString droppedFile(const QMimeData* mime);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& m_window;
  Dropped m_dropped;
};

}  // namespace ocrelis::ui
