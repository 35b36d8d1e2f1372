#pragma once

#include <QWidget>

#include "classresults/core/ClassStatistics.h"

namespace ocrelis::plot {
class Figure;
class HoverCursor;
}  // namespace ocrelis::plot

namespace ocrelis::ui {
class Dialogs;
}

namespace ocrelis::classresults {

// Sizes of a drawing of the class's graph, in points, for the embedded and the enlarged one.
struct ClassGraphStyle {
  double titlePt = 12.0;
  double labelPt = 10.0;
  double markerPt = 7.0;
  double lineWidthPt = 1.5;
};

// One point per counted group with its ±U bar, the class's mean as a line with its ±U band,
// the reference as a dashed line, the groups' names along the axis; hovering a point names
// the group and its value.
void drawClassPlot(plot::Figure& figure, plot::HoverCursor& cursor, const ClassResult& result,
                   const ClassGraphStyle& style);

// The embedded graph: a click opens it enlarged, and its button saves it as a picture with
// the spectrum's dialog.
class ClassGraph : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kWidthIn = 7.5;
  static constexpr double kHeightIn = 3.2;

  ClassGraph(ui::Dialogs& dialogs, QWidget* parent);

  void draw(const ClassResult& result);
  plot::Figure& figure() const { return *m_figure; }
  plot::HoverCursor& hoverCursor() const { return *m_cursor; }

  void agrandir();
  void enregistrer_graphique_classe();

 private:
  ui::Dialogs& m_dialogs;
  plot::Figure* m_figure;
  plot::HoverCursor* m_cursor;
  ClassResult m_result;
};

}  // namespace ocrelis::classresults
