#pragma once

#include "ui/AppContext.h"

namespace ocrelis::calibration {

class Calibration;

// The calibration graph over the media panel, with its export tile, and the law menu's graph
// and model buttons.
class CalibrationGraph {
 public:
  CalibrationGraph(ui::AppContext context, Calibration& calibration);

  // Draws the complete pairs and shows the graph; false (after a warning) when an entry is
  // invalid or no complete pair exists.
  bool afficher_graphique_loi();
  // Hides the graph if it is shown.
  void masquer_graphique_loi();
  // The graph button.
  void afficher_masquer_graphique_loi();
  // The model button.
  void modelisation();
  // Takes the panel and the export tile off the centre area whatever the flags say (leaving
  // the law screen, clearing the table).
  void takeOff();

 private:
  ui::AppContext m_ctx;
  Calibration& m_cal;
};

}  // namespace ocrelis::calibration
