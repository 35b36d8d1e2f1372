#include "plot/TextBoxItem.h"

#include <QFontMetricsF>

namespace ocrelis::plot {

TextBoxItem::TextBoxItem(QCustomPlot* plot, const QString& text, QPointF figureFraction,
                         const QFont& font, const TextBoxStyle& style, double pixelsPerPoint)
    : QCPAbstractItem(plot),
      m_anchor(createPosition(QLatin1String("anchor"))),
      m_text(text),
      m_font(font),
      m_style(style),
      m_pixelsPerPoint(pixelsPerPoint) {
  setClipToAxisRect(false);
  setSelectable(false);
  m_anchor->setType(QCPItemPosition::ptViewportRatio);
  m_anchor->setCoords(figureFraction.x(), 1.0 - figureFraction.y());
}

double TextBoxItem::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QRectF TextBoxItem::boxRect(const QString& text, const QFont& font, const TextBoxStyle& style,
                            double pixelsPerPoint, QPointF baseline) {
  const QFontMetricsF metrics(font);
  const QStringList lines = text.split(QLatin1Char('\n'));
  double width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // The anchor is the baseline of the last line, as for a single-line label.
  const double top = baseline.y() - metrics.ascent() - (lines.size() - 1) * metrics.lineSpacing();
  const QRectF textRect(baseline.x(), top, width,
                        metrics.height() + (lines.size() - 1) * metrics.lineSpacing());
  const double pad = style.paddingPt * pixelsPerPoint;
  return textRect.adjusted(-pad, -pad, pad, pad);
}

void TextBoxItem::draw(QCPPainter* painter) {
  const QRectF box = boxRect(m_text, m_font, m_style, m_pixelsPerPoint, m_anchor->pixelPosition());
  const double pad = m_style.paddingPt * m_pixelsPerPoint;
  const QRectF textRect = box.adjusted(pad, pad, -pad, -pad);
  const double radius = m_style.cornerRadiusPt * m_pixelsPerPoint;

  painter->setAntialiasing(true);
  painter->setPen(QPen(m_style.edgeColour, m_style.edgeWidthPt * m_pixelsPerPoint));
  painter->setBrush(m_style.fillColour);
  painter->drawRoundedRect(box, radius, radius);
  painter->setFont(m_font);
  painter->setPen(m_style.textColour);
  // Line by line at the spacing boxRect counts: laid out as one block, a line whose glyphs come
  // from a fallback font (½, ⁻¹) would be taller and push the last line out of the box.
  const QFontMetricsF metrics(m_font);
  double baseline = textRect.top() + metrics.ascent();
  for (const QString& line : m_text.split(QLatin1Char('\n'))) {
    painter->drawText(QPointF(textRect.left(), baseline), line);
    baseline += metrics.lineSpacing();
  }
}

}  // namespace ocrelis::plot
