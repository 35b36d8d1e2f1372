#include "plot/HoverAnnotation.h"

#include <QFontMetricsF>
#include <algorithm>

namespace ocrelis::plot {

namespace {
constexpr double kOffsetPt = 10.0;
constexpr double kPaddingPt = 3.0;
constexpr double kDotRadiusPt = 2.0;
constexpr double kCornerPt = 3.0;
}  // namespace

HoverAnnotation::HoverAnnotation(QCustomPlot* plot, const QString& layerName)
    : QCPLayerable(plot, layerName) {
  setVisible(false);
}

void HoverAnnotation::setContent(QPointF pixel, const QString& text) {
  m_pixel = pixel;
  m_text = text;
}

void HoverAnnotation::setLook(const QFont& font, const QColor& fill, const QColor& textColour,
                              double scale) {
  m_font = font;
  m_fill = fill;
  m_textColour = textColour;
  m_scale = scale;
}

void HoverAnnotation::applyDefaultAntialiasingHint(QCPPainter* painter) const {
  painter->setAntialiasing(true);
}

QRectF HoverAnnotation::boxRect() const {
  const QFontMetricsF metrics(m_font);
  const QSizeF textSize =
      metrics.boundingRect(QRectF(0, 0, 1e4, 1e4), Qt::AlignLeft | Qt::AlignTop, m_text).size();
  const double pad = kPaddingPt * m_scale;
  const QSizeF size(textSize.width() + 2 * pad, textSize.height() + 2 * pad);
  const double offset = kOffsetPt * m_scale;
  // Up and to the right of the point, flipped where the figure's edge would cut it.
  const QRectF bounds = parentPlot() ? QRectF(parentPlot()->viewport()) : QRectF();
  double left = m_pixel.x() + offset;
  double top = m_pixel.y() - offset - size.height();
  if (left + size.width() > bounds.right()) left = m_pixel.x() - offset - size.width();
  if (top < bounds.top()) top = m_pixel.y() + offset;
  left = std::clamp(left, bounds.left(), std::max(bounds.left(), bounds.right() - size.width()));
  top = std::clamp(top, bounds.top(), std::max(bounds.top(), bounds.bottom() - size.height()));
  return QRectF(QPointF(left, top), size);
}

void HoverAnnotation::draw(QCPPainter* painter) {
  const QRectF box = boxRect();
  const double pad = kPaddingPt * m_scale;
  const QPointF nearest(std::clamp(m_pixel.x(), box.left(), box.right()),
                        std::clamp(m_pixel.y(), box.top(), box.bottom()));
  painter->setPen(QPen(m_textColour, std::max(1.0, 0.8 * m_scale)));
  painter->drawLine(m_pixel, nearest);
  painter->setBrush(m_textColour);
  const double dot = kDotRadiusPt * m_scale;
  painter->drawEllipse(m_pixel, dot, dot);
  painter->setPen(QPen(m_textColour.lighter(250), std::max(1.0, 0.5 * m_scale)));
  painter->setBrush(m_fill);
  painter->drawRoundedRect(box, kCornerPt * m_scale, kCornerPt * m_scale);
  painter->setFont(m_font);
  painter->setPen(m_textColour);
  painter->drawText(box.adjusted(pad, pad, -pad, -pad), Qt::AlignLeft | Qt::AlignTop, m_text);
}

}  // namespace ocrelis::plot
