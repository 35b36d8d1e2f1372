#pragma once

#include "ui/AppContext.h"

class QWidget;

namespace ocrelis::measure {
class AbsorbanceMeasurement;
}
namespace ocrelis::ui {
class Canvas;
class CanvasText;
}  // namespace ocrelis::ui

namespace ocrelis::calibration {

class Calibration;

// The X column right of the calibration table: the sample whose concentration the
// calibration is made for.
class CuvetteX {
 public:
  CuvetteX(ui::AppContext context, Calibration& calibration,
           measure::AbsorbanceMeasurement& measurement, QWidget& tableFrame);

  // Blanks the concentration and absorbance texts (clearing the table).
  void blankTexts();

  ui::Canvas* canvas() const { return m_canvas; }
  ui::CanvasText* concentrationText() const { return m_concentration; }
  ui::CanvasText* absorbanceText() const { return m_absorbance; }

 private:
  ui::AppContext m_ctx;
  Calibration& m_cal;
  measure::AbsorbanceMeasurement& m_measurement;
  ui::Canvas* m_canvas;
  ui::CanvasText* m_concentration;
  ui::CanvasText* m_absorbance;
};

}  // namespace ocrelis::calibration
