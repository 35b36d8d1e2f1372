#pragma once

#include <functional>

#include "ui/Canvas.h"

class QLabel;

namespace ocrelis::ui {

class Look;

// A small white tile holding one clickable picture (hand cursor over the picture only) and a
// caption label that the showing screen places on it. It takes focus by the keyboard and acts
// on Space, Return and the menu key (Shift+F10), at the tile's centre; a screen reader hears
// it as a button named by its caption.
class ToolTile : public Canvas {
  Q_OBJECT
 public:
  ToolTile(const QString& name, int width, int height, const QPixmap& picture,
           const QString& captionName, const QString& caption, const Look& look, QWidget* parent);

  // The tile's action: runs on a left click on the picture, with the pointer's screen position.
  void setAction(std::function<void(QPoint globalPos)> action);
  // Runs the action as the keyboard does, at the tile's centre.
  void activate();
  void placeCaption(QPoint at);
  QLabel* caption() const { return m_caption; }
  QGraphicsPixmapItem* picture() const { return m_picture; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QGraphicsPixmapItem* m_picture;
  QLabel* m_caption;
  std::function<void(QPoint)> m_action;
};

}  // namespace ocrelis::ui
