// Start-up: from the application object to the main window built (every panel, tile, menu
// and the three empty figures) and painted once, offscreen. Target: under 250 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "app/Application.h"
#include "support/NoDialogs.h"
#include "ui/MainWindow.h"

namespace {

using ocrelis::bench::NoDialogs;

void BM_StartUpToFirstPaint(benchmark::State& state) {
  NoDialogs dialogs;
  for (auto _ : state) {
    ocrelis::app::Application app(dialogs);
    ocrelis::app::StartOptions options;
    options.screenWidth = 1920;
    options.screenHeight = 1080;
    options.pixelsPerInch = 96;
    QString error;
    if (!app.startUp(options, &error)) {
      state.SkipWithError(qPrintable(error));
      break;
    }
    QPixmap painted = app.window()->grab();
    benchmark::DoNotOptimize(painted);
    state.PauseTiming();
    app.end();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
