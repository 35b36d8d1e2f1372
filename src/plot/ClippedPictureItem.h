#pragma once

#include <qcustomplot.h>

#include <QImage>
#include <QPolygonF>

#include "plot/PlotStyles.h"

namespace ocrelis::plot {

// A picture stretched (aspect ignored) over a data rectangle, shown only inside a polygon
// given in data coordinates and inside the plot area. Not pickable.
class ClippedPictureItem : public QCPAbstractItem {
  Q_OBJECT
 public:
  ClippedPictureItem(QCustomPlot* plot, const QImage& picture, const DataRect& rect,
                     QPolygonF clipPolygon);

  double selectTest(const QPointF& pos, bool onlySelectable,
                    QVariant* details = nullptr) const override;

 protected:
  void draw(QCPPainter* painter) override;

 private:
  const QImage& scaledTo(QSize size);

  QImage m_picture;
  QImage m_scaled;
  DataRect m_rect;
  QPolygonF m_clipPolygon;
};

}  // namespace ocrelis::plot
