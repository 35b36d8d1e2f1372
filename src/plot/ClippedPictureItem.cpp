/*
 * Draws a picture stretched over a data rectangle and clipped to a polygon in data coordinates.
 * draw() maps the rectangle and the polygon to pixels through the bottom and left axes of the clip
 * axis rect. It reuses a scaled copy cached by scaledTo(). It then either clips while drawing or,
 * for SVG output, bakes the clip into an image of its own that is drawn unclipped.
 */
#include "plot/ClippedPictureItem.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ocrelis::plot {

// The source is converted once to premultiplied ARGB, the same format as the intermediate image of
// the SVG path.
ClippedPictureItem::ClippedPictureItem(QCustomPlot* plot, const QImage& picture,
                                       const DataRect& rect, QPolygonF clipPolygon)
    : QCPAbstractItem(plot),
      m_picture(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)),
      m_rect(rect),
      m_clipPolygon(std::move(clipPolygon)) {
  setSelectable(false);
}

// A negative distance tells QCustomPlot the item is never hit, so clicks go to what lies beneath
// it.
double ClippedPictureItem::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

const QImage& ClippedPictureItem::scaledTo(QSize size) {
  // Scaling the source once per plot size keeps each replot to a plain blit.
  if (m_scaled.size() != size)
    m_scaled = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return m_scaled;
}

void ClippedPictureItem::draw(QCPPainter* painter) {
  QCPAxisRect* axisRect = clipAxisRect();
  if (!axisRect || m_picture.isNull()) return;
  QCPAxis* xAxis = axisRect->axis(QCPAxis::atBottom);
  QCPAxis* yAxis = axisRect->axis(QCPAxis::atLeft);

  const QRectF target =
      QRectF(QPointF(xAxis->coordToPixel(m_rect.xMin), yAxis->coordToPixel(m_rect.yMax)),
             QPointF(xAxis->coordToPixel(m_rect.xMax), yAxis->coordToPixel(m_rect.yMin)))
          .normalized();
  const QRect targetPixels = target.toAlignedRect();
  // Nothing is drawn when the data rectangle covers no whole pixel, for example a zero-width
  // rectangle lying on a pixel boundary.
  if (targetPixels.isEmpty()) return;

  QPolygonF polygon;
  polygon.reserve(m_clipPolygon.size());
  for (const QPointF& p : m_clipPolygon)
    polygon << QPointF(xAxis->coordToPixel(p.x()), yAxis->coordToPixel(p.y()));
  QPainterPath clip;
  // Winding fill keeps every part of a self-crossing polygon inside the clip instead of cutting
  // odd-even holes into it.
  clip.setFillRule(Qt::WindingFill);
  clip.addPolygon(polygon);
  clip.closeSubpath();

  const QImage& scaled = scaledTo(targetPixels.size());
  // Only the SVG engine takes the second path; raster output keeps the direct clip.
  const bool vectorOutput =
      painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::SVG;
  if (!vectorOutput) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setClipPath(clip, Qt::IntersectClip);
    painter->drawImage(targetPixels.topLeft(), scaled);
    painter->restore();
    return;
  }

  // The SVG engine drops clip paths (and the plot-area clip), so the visible part is
  // rendered into a picture of its own and that picture is embedded unclipped.
  const QRect area = targetPixels.intersected(axisRect->rect());
  // The picture is limited to the plot area here because that clip is dropped as well; if nothing
  // of the picture lies inside the area, nothing is drawn.
  if (area.isEmpty()) return;
  QImage visible(area.size(), QImage::Format_ARGB32_Premultiplied);
  visible.fill(Qt::transparent);
  {
    // The painter is scoped so it ends before the image it paints into is used.
    QPainter p(&visible);
    p.setRenderHint(QPainter::Antialiasing, true);
    // This shift puts the image origin at the area's top-left corner, while the clip and the
    // picture keep their widget pixel coordinates.
    p.translate(-area.topLeft());
    p.setClipPath(clip);
    p.drawImage(targetPixels.topLeft(), scaled);
  }
  painter->drawImage(area.topLeft(), visible);
}

}  // namespace ocrelis::plot
