#pragma once

#include <QColor>
#include <Qt>

namespace ocrelis::plot {

// Sizes are in points and converted at the figure's dots per inch.
inline constexpr double kDefaultLineWidthPt = 1.5;
inline constexpr double kTickLabelPt = 10.0;

enum class MarkerShape { Disc, Circle, Plus, Cross };

struct MarkerStyle {
  QColor colour = Qt::black;
  double sizePt = 6.0;  // diameter
  MarkerShape shape = MarkerShape::Disc;
  double lineWidthPt = 1.0;  // outline of circles, strokes of + and x
};

struct LineStyle {
  QColor colour = Qt::black;
  double widthPt = kDefaultLineWidthPt;
  Qt::PenStyle penStyle = Qt::SolidLine;
};

struct TextBoxStyle {
  double sizePt = 10.0;
  bool bold = false;
  QColor textColour = Qt::black;
  QColor fillColour = Qt::white;
  QColor edgeColour = Qt::black;
  double edgeWidthPt = 1.0;
  double cornerRadiusPt = 4.0;
  double paddingPt = 4.0;
};

// A rectangle in data coordinates (y upwards, unlike QRectF).
struct DataRect {
  double xMin = 0.0;
  double xMax = 1.0;
  double yMin = 0.0;
  double yMax = 1.0;
};

}  // namespace ocrelis::plot
