#pragma once

#include <qcustomplot.h>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

namespace ocrelis::plot {

// The hover cursor's drawing: a dot at the picked point, a short leader and a rounded box
// with the text. A plain layerable rather than an item, so clearing a figure's items
// leaves it in place.
class HoverAnnotation : public QCPLayerable {
  Q_OBJECT
 public:
  HoverAnnotation(QCustomPlot* plot, const QString& layerName);

  void setContent(QPointF pixel, const QString& text);
  void setLook(const QFont& font, const QColor& fill, const QColor& textColour, double scale);
  // The box as last drawn, in widget pixels.
  QRectF boxRect() const;

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
  void draw(QCPPainter* painter) override;

 private:
  QPointF m_pixel;
  QString m_text;
  QFont m_font;
  QColor m_fill{0xD3, 0xD3, 0xD3};
  QColor m_textColour{0x20, 0x20, 0x20};
  double m_scale = 1.0;  // pixels per point
};

}  // namespace ocrelis::plot
