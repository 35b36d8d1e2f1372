// The main of the benchmarks that draw: a QApplication (offscreen unless a platform is chosen)
// around Google Benchmark's runner.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/NumericLocale.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ocrelis::platform::useCNumbersProcessWide();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
