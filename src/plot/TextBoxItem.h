#pragma once

#include <qcustomplot.h>

#include <QFont>
#include <QString>

#include "plot/PlotStyles.h"

namespace ocrelis::plot {

// A text in a rounded box whose baseline starts at a point given in fractions of the
// figure (from its lower-left corner). Not clipped to the plot area.
class TextBoxItem : public QCPAbstractItem {
  Q_OBJECT
 public:
  TextBoxItem(QCustomPlot* plot, const QString& text, QPointF figureFraction, const QFont& font,
              const TextBoxStyle& style, double pixelsPerPoint);

  // The box drawn around `text` whose last line's baseline starts at `baseline` (pixels),
  // as draw() paints it.
  static QRectF boxRect(const QString& text, const QFont& font, const TextBoxStyle& style,
                        double pixelsPerPoint, QPointF baseline);

  QString text() const { return m_text; }
  double selectTest(const QPointF& pos, bool onlySelectable,
                    QVariant* details = nullptr) const override;

 protected:
  void draw(QCPPainter* painter) override;

 private:
  QCPItemPosition* const m_anchor;
  QString m_text;
  QFont m_font;
  TextBoxStyle m_style;
  double m_pixelsPerPoint;
};

}  // namespace ocrelis::plot
