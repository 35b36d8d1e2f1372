#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

#include "plot/PlotStyles.h"

namespace ocrelis::plot {

class Figure;

// What a text box added to a drawn figure should leave visible: markers (data coordinates,
// with the radius they are drawn with), lines (data coordinates; non-finite points break
// them) and other boxes (figure pixels).
struct Obstacles {
  std::vector<QPointF> markers;
  double markerRadiusPx = 0.0;
  std::vector<std::vector<QPointF>> lines;
  std::vector<QRectF> boxes;
};

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// The pixel rectangle of a text box as Figure::addTextBox would draw it at `figureFraction`.
QRectF textBoxRect(const Figure& figure, const QString& text, QPointF figureFraction,
                   const TextBoxStyle& style);

// Where to put a text box inside the plot area of a laid-out figure: the first corner of
// `preference` at which it covers nothing of `obstacles`, or else the corner at which it
// covers least. The result is the figure fraction to give Figure::addTextBox.
QPointF placeTextBox(const Figure& figure, const QString& text, const TextBoxStyle& style,
                     const std::vector<Corner>& preference, const Obstacles& obstacles);

}  // namespace ocrelis::plot
