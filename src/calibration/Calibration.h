#pragma once

#include <memory>

#include "ui/AppContext.h"

namespace ocrelis::measure {
class AbsorbanceMeasurement;
}

namespace ocrelis::calibration {

class CalibrationGraph;
class CalibrationTable;
class CuvetteX;
class LawScreen;

// The Beer-Lambert activity: the law screen with its menu, the calibration table, the
// calibration graph and cuvette X. Each piece reaches the others only through the operations
// they offer, by way of this owner, since their operations call each other both ways.
class Calibration {
 public:
  Calibration(ui::AppContext context, measure::AbsorbanceMeasurement& measurement);
  ~Calibration();
  Calibration(const Calibration&) = delete;
  Calibration& operator=(const Calibration&) = delete;

  LawScreen& law() const { return *m_law; }
  CalibrationTable& table() const { return *m_table; }
  CalibrationGraph& graph() const { return *m_graph; }
  CuvetteX& cuvetteX() const { return *m_cuvetteX; }

  // The lesson in the state was replaced: the table and the X column show it.
  void showLesson();

 private:
  std::unique_ptr<CalibrationTable> m_table;
  std::unique_ptr<CuvetteX> m_cuvetteX;
  std::unique_ptr<CalibrationGraph> m_graph;
  std::unique_ptr<LawScreen> m_law;
};

}  // namespace ocrelis::calibration
