#include "calibration/Calibration.h"

#include "calibration/CalibrationGraph.h"
#include "calibration/CalibrationTable.h"
#include "calibration/CuvetteX.h"
#include "calibration/LawScreen.h"

namespace ocrelis::calibration {

// The start-up order: the table frame with its two canvases, then the law menu panel.
Calibration::Calibration(ui::AppContext context, measure::AbsorbanceMeasurement& measurement)
    : m_table(std::make_unique<CalibrationTable>(context, *this, measurement)),
      m_cuvetteX(std::make_unique<CuvetteX>(context, *this, measurement, *m_table->frame())),
      m_graph(std::make_unique<CalibrationGraph>(context, *this)),
      m_law(std::make_unique<LawScreen>(context, *this)) {}

Calibration::~Calibration() = default;

void Calibration::showLesson() {
  m_table->showLesson();
  m_cuvetteX->showLesson();
}

}  // namespace ocrelis::calibration
