#include "ui/Canvas.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>

namespace ocrelis::ui {

namespace {
constexpr int kTagsKey = 0;
}

CanvasText::CanvasText(const QString& text, const QFont& font, const QColor& colour,
                       Qt::Alignment lines)
    : m_font(font), m_colour(colour), m_lines(lines) {
  setText(text);
}

void CanvasText::setText(const QString& text) {
  prepareGeometryChange();
  m_text = text;
  const QFontMetricsF metrics(m_font);
  m_rect = metrics.boundingRect(QRectF(0, 0, 4000, 4000), int(m_lines) | Qt::AlignTop, m_text);
  m_rect.moveTopLeft({0, 0});
  if (m_centre) setPos(*m_centre - QPointF(m_rect.width() / 2, m_rect.height() / 2));
  update();
}

void CanvasText::setCentre(QPointF centre) {
  m_centre = centre;
  setPos(centre - QPointF(m_rect.width() / 2, m_rect.height() / 2));
}

QRectF CanvasText::boundingRect() const { return m_rect; }

void CanvasText::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->setFont(m_font);
  painter->setPen(m_colour);
  painter->drawText(m_rect, int(m_lines) | Qt::AlignTop, m_text);
}

Canvas::Canvas(int width, int height, const QColor& background, int borderWidth,
               const QColor& borderColour, QWidget* parent)
    : QGraphicsView(parent),
      m_scene(new QGraphicsScene(borderWidth, borderWidth, width, height, this)),
      m_border(borderWidth) {
  setScene(m_scene);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setRenderHint(QPainter::Antialiasing);
  setRenderHint(QPainter::TextAntialiasing);
  setRenderHint(QPainter::SmoothPixmapTransform);
  setFocusPolicy(Qt::NoFocus);
  // The view's viewport would be an unnamed, invisible Tab stop; a canvas that takes focus
  // takes it on the view itself.
  viewport()->setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  if (background.alpha() == 0) {
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QGraphicsView { border: none; background: transparent; }"));
  } else if (borderWidth > 0) {
    setBackgroundBrush(background);
    setStyleSheet(QStringLiteral("QGraphicsView { border: %1px solid %2; background: %3; }")
                      .arg(borderWidth)
                      .arg(borderColour.name(), background.name()));
  } else {
    setBackgroundBrush(background);
    setStyleSheet(
        QStringLiteral("QGraphicsView { border: none; background: %1; }").arg(background.name()));
  }
  setFixedSize(width + 2 * borderWidth, height + 2 * borderWidth);
  setSceneRect(borderWidth, borderWidth, width, height);
}

void Canvas::placeWidget(QWidget* widget, QPoint at) {
  if (widget->parentWidget() != viewport()) widget->setParent(viewport());
  widget->move(at - QPoint(m_border, m_border));
}

void Canvas::placeWidgetCentred(QWidget* widget, QPoint centre) {
  widget->adjustSize();
  placeWidget(widget, centre - QPoint(widget->width() / 2, widget->height() / 2));
}

void Canvas::tag(QGraphicsItem* item, const QStringList& tags) {
  item->setData(kTagsKey, tags);
  if (tags.contains(QLatin1String(kHandCursor))) item->setCursor(Qt::PointingHandCursor);
}

QStringList Canvas::tagsOf(const QGraphicsItem* item) {
  return item->data(kTagsKey).toStringList();
}

QGraphicsPixmapItem* Canvas::addPicture(const QPixmap& pixmap, QPointF at, Anchor anchor,
                                        const QStringList& tags) {
  auto* item = m_scene->addPixmap(pixmap);
  item->setTransformationMode(Qt::SmoothTransformation);
  const QSizeF size = pixmap.deviceIndependentSize();
  item->setPos(anchor == Anchor::Centre ? at - QPointF(size.width() / 2, size.height() / 2) : at);
  tag(item, tags);
  return item;
}

CanvasText* Canvas::addText(const QString& text, const QFont& font, const QColor& colour,
                            QPointF at, Anchor anchor, const QStringList& tags,
                            Qt::Alignment lines) {
  auto* item = new CanvasText(text, font, colour, lines);
  m_scene->addItem(item);
  if (anchor == Anchor::Centre) {
    item->setCentre(at);
  } else {
    item->setPos(at);
  }
  tag(item, tags);
  return item;
}

QGraphicsRectItem* Canvas::addRectangle(const QRectF& rect, const QColor& fill,
                                        const QColor& outline, int outlineWidth,
                                        const QStringList& tags) {
  auto* item = m_scene->addRect(rect, QPen(outline, outlineWidth), QBrush(fill));
  tag(item, tags);
  return item;
}

QGraphicsLineItem* Canvas::addLine(QPointF from, QPointF to, const QColor& colour, int width,
                                   const QStringList& tags) {
  auto* item = m_scene->addLine(QLineF(from, to), QPen(colour, width));
  tag(item, tags);
  return item;
}

QList<QGraphicsItem*> Canvas::itemsTagged(const QString& tagName) const {
  QList<QGraphicsItem*> found;
  for (QGraphicsItem* item : m_scene->items(Qt::AscendingOrder)) {
    if (tagsOf(item).contains(tagName)) found.append(item);
  }
  return found;
}

void Canvas::deleteTag(const QString& tagName) {
  for (QGraphicsItem* item : itemsTagged(tagName)) {
    m_scene->removeItem(item);
    delete item;
  }
}

void Canvas::setPictureClickHandler(std::function<void(QGraphicsItem*, QPoint)> handler) {
  m_pictureClick = std::move(handler);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_pictureClick) {
    QGraphicsItem* item = itemAt(event->position().toPoint());
    if (item && tagsOf(item).contains(QLatin1String(kHandCursor))) {
      m_pictureClick(item, event->globalPosition().toPoint());
      event->accept();
      return;
    }
  }
  QGraphicsView::mousePressEvent(event);
}

}  // namespace ocrelis::ui
