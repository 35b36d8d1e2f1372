#pragma once

#include <QString>

#include "ui/AppContext.h"

namespace ocrelis::plot {
class HoverCursor;
}

namespace ocrelis::calibration {

class Calibration;

// The calibration graph in fig_loi on canvas_graphique_loi over the media panel, with its
// export tile, the law menu's graph and model buttons, and the enlarged view.
class CalibrationGraph {
 public:
  CalibrationGraph(ui::AppContext context, Calibration& calibration);

  // Draws the complete pairs (with the model and the X reading when the model is on) and
  // shows the graph; false (after a warning) when an entry is invalid or no pair exists.
  bool afficher_graphique_loi();
  // Hides the graph if it is shown.
  void masquer_graphique_loi();
  // The graph button.
  void afficher_masquer_graphique_loi();
  // The model button.
  void modelisation();
  // The enlarged view of the graph as it is; returns when the user closes its window.
  void detacher_graphique_loi();
  // Takes the panel and the export tile off the centre area whatever the flags say (leaving
  // the law screen, clearing the table).
  void takeOff();

  static const QString kNoPairWarning;

 private:
  ui::AppContext m_ctx;
  Calibration& m_cal;
  plot::HoverCursor* m_cursor;
};

}  // namespace ocrelis::calibration
