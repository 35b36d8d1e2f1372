#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>

class QGraphicsScene;

namespace ocrelis::ui {

// Where an item's position refers to on the item.
enum class Anchor { TopLeft, Centre };

// A text item whose lines are centred against each other (or left-aligned), positioned by its
// top-left corner or its centre.
class CanvasText : public QGraphicsItem {
 public:
  CanvasText(const QString& text, const QFont& font, const QColor& colour, Qt::Alignment lines);
  // Keeps the item centred on `centre` whatever its text.
  void setCentre(QPointF centre);
  void setText(const QString& text);
  QString text() const { return m_text; }
  QColor colour() const { return m_colour; }
  QFont font() const { return m_font; }
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  QString m_text;
  QFont m_font;
  QColor m_colour;
  Qt::Alignment m_lines;
  QRectF m_rect;
  std::optional<QPointF> m_centre;
};

// A panel with picture, text, rectangle and line items that can be tagged, found by tag and
// deleted by tag. Positions count from the panel's outer top-left corner, border included,
// so an item at (0, 0) starts under the border; `width` x `height` is the area inside it.
class Canvas : public QGraphicsView {
  Q_OBJECT
 public:
  // Tag of every item a handler draws on the media panel.
  static constexpr const char* kMessage = "message";
  // Tag of the clickable pictures that show the hand cursor.
  static constexpr const char* kHandCursor = "modif_curseur";

  Canvas(int width, int height, const QColor& background, int borderWidth,
         const QColor& borderColour, QWidget* parent = nullptr);

  QGraphicsPixmapItem* addPicture(const QPixmap& pixmap, QPointF at, Anchor anchor,
                                  const QStringList& tags = {});
  CanvasText* addText(const QString& text, const QFont& font, const QColor& colour, QPointF at,
                      Anchor anchor, const QStringList& tags = {},
                      Qt::Alignment lines = Qt::AlignHCenter);
  QGraphicsRectItem* addRectangle(const QRectF& rect, const QColor& fill, const QColor& outline,
                                  int outlineWidth, const QStringList& tags = {});
  QGraphicsLineItem* addLine(QPointF from, QPointF to, const QColor& colour, int width,
                             const QStringList& tags = {});

  void deleteTag(const QString& tag);
  QList<QGraphicsItem*> itemsTagged(const QString& tag) const;
  static QStringList tagsOf(const QGraphicsItem* item);

  // Left click on a picture tagged kHandCursor.
  void setPictureClickHandler(std::function<void(QGraphicsItem*, QPoint globalPos)> handler);

  // Places a child widget by its top-left corner, in the same coordinates as the items.
  void placeWidget(QWidget* widget, QPoint at);
  void placeWidgetCentred(QWidget* widget, QPoint centre);
  int borderWidth() const { return m_border; }

  QGraphicsScene* canvasScene() const { return m_scene; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void tag(QGraphicsItem* item, const QStringList& tags);
  QGraphicsScene* m_scene;
  int m_border;
  std::function<void(QGraphicsItem*, QPoint)> m_pictureClick;
};

}  // namespace ocrelis::ui
