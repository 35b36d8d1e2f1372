// Timing of one drawing of the calibration graph with the model and cuvette X, 7 standards.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "calibration/LawGraph.h"
#include "calibration/core/LawPlot.h"
#include "calibration/core/ProportionalModel.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"

namespace {

using namespace ocrelis;

void BM_CalibrationGraphWithModelAndX(benchmark::State& state) {
  const std::vector<double> concentrations{0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007};
  std::vector<core::Absorbance> absorbances;
  for (double a : {0.121, 0.252, 0.37, 0.489, 0.612, 0.741, 0.86})
    absorbances.push_back(core::Absorbance::measured(a));
  // The embedded figure of the law screen.
  plot::Figure figure(5.36, 3.77, 100);
  auto* cursor = new plot::HoverCursor(figure);
  figure.show();
  QApplication::processEvents();
  for (auto _ : state) {
    // The plan is worked out anew each time, as a drawing does.
    calibration::LawPlot plan = calibration::planLawPlot(concentrations, absorbances, true, false);
    const auto cx = calibration::concentrationX(0.43, plan.k);
    if (cx) plan.xReading = calibration::DataPoint{*cx, 0.43};
    calibration::drawLawPlot(figure, *cursor, plan, calibration::kEmbeddedLawStyle,
                             QStringLiteral("mol/L"), QStringLiteral("555 nm"));
  }
}
BENCHMARK(BM_CalibrationGraphWithModelAndX)->Unit(benchmark::kMillisecond);

}  // namespace
