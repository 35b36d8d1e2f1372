#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <string>
#include <vector>

#include "plot/PlotStyles.h"

namespace ocrelis::plot {

// The box of results that an enlarged view adds beside its graph: dark text on white, framed
// in the titles' blue.
inline TextBoxStyle resultBoxStyle() {
  TextBoxStyle style;
  style.sizePt = 11.0;
  style.textColour = QColor(0x26, 0x26, 0x26);
  style.fillColour = Qt::white;
  style.edgeColour = QColor(0x00, 0x70, 0xc0);
  style.edgeWidthPt = 1.0;
  style.paddingPt = 6.0;
  return style;
}

class Figure;

// Adds a result box to a drawn figure at `figureFraction`, above the plotted lines: a line the
// box could not avoid passes under it, never through its text.
void addResultBox(Figure& figure, const QString& text, QPointF figureFraction);

// The lines of a result box as its text: a line too long for the box breaks after its last
// " : ", and what is still too long into lines of about equal length.
QString resultBoxText(const std::vector<std::string>& lines);

}  // namespace ocrelis::plot
