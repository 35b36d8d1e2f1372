#include "kinetics/KineticsResultBox.h"

#include <algorithm>

#include "plot/Figure.h"
#include "plot/ResultBoxStyle.h"
#include "plot/TextBoxPlacement.h"

namespace ocrelis::kinetics {

void addKineticsResultBox(plot::Figure& figure, const std::optional<KineticsModel>& model,
                          const std::vector<double>& minutes,
                          const std::vector<core::Absorbance>& absorbances,
                          const std::vector<QPointF>& fittedCurve) {
  const QString text = plot::resultBoxText(kineticsResultLines(model));

  plot::Obstacles obstacles;
  std::vector<QPointF> points;
  const std::size_t n = std::min(minutes.size(), absorbances.size());
  for (std::size_t i = 0; i < n; ++i) points.emplace_back(minutes[i], absorbances[i].value());
  obstacles.lines = {points, fittedCurve};
  const plot::TextBoxStyle box = plot::resultBoxStyle();
  // A fading starts high on the left and ends low on the right: the upper right is most often
  // free.
  const QPointF at = plot::placeTextBox(figure, text, box,
                                        {plot::Corner::TopRight, plot::Corner::BottomLeft,
                                         plot::Corner::BottomRight, plot::Corner::TopLeft},
                                        obstacles);
  plot::addResultBox(figure, text, at);
  figure.render();
}

}  // namespace ocrelis::kinetics
