#include "calibration/LawResultBox.h"

#include <cmath>

#include "plot/Figure.h"
#include "plot/ResultBoxStyle.h"
#include "plot/TextBoxPlacement.h"

namespace ocrelis::calibration {

void addLawResultBox(plot::Figure& figure, const LawPlot& plan, const LawStyle& style,
                     const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  const QString text = plot::resultBoxText(lines);
  plot::Obstacles obstacles;
  obstacles.markers = lawPoints(plan.points);
  // The "+" spans sqrt(area) points; its strokes add half their width.
  obstacles.markerRadiusPx =
      figure.pt(std::sqrt(style.markerAreaPt2) / 2.0 + style.markerLineWidthPt / 2.0);
  obstacles.lines.push_back(lawPoints(plan.modelLine));
  if (plan.xReading) {
    obstacles.markers.emplace_back(plan.xReading->c, plan.xReading->a);
    obstacles.lines.push_back(lawPoints(xReadingLines(*plan.xReading)));
  }
  if (!plan.equation.empty()) {
    plot::TextBoxStyle equation;
    equation.sizePt = style.equationPt;
    equation.bold = true;
    obstacles.boxes.push_back(plot::textBoxRect(figure, QString::fromStdString(plan.equation),
                                                style.equationAt, equation));
  }
  const plot::TextBoxStyle box = plot::resultBoxStyle();
  // The standards rise from the lower left: the lower right is most often free.
  const QPointF at = plot::placeTextBox(figure, text, box,
                                        {plot::Corner::BottomRight, plot::Corner::TopLeft,
                                         plot::Corner::TopRight, plot::Corner::BottomLeft},
                                        obstacles);
  plot::addResultBox(figure, text, at);
}

}  // namespace ocrelis::calibration
