// The window "Résultats de la classe" given 400 groups' workbooks at once: from the files
// added to every row shown (each file read by the window's reader threads, every group's
// calibration recomputed, the table, the class's results and the graph drawn), offscreen.
// Target: under 5 s; the rows are added in time linear in their number.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <string>

#include "classresults/ClassResultsWindow.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookWriter.h"
#include "support/BenchFolder.h"
#include "support/FullLesson.h"
#include "support/NoDialogs.h"

namespace {

using namespace ocrelis;

using bench::NoDialogs;

void BM_ClassWindowRows(benchmark::State& state) {
  const auto groups = static_cast<int>(state.range(0));
  QTemporaryDir temporary;
  const QString folder = bench::benchFolder(state, temporary);
  if (folder.isEmpty()) return;
  for (int g = 1; g <= groups; ++g) {
    const QString name = QStringLiteral("groupe-%1.xlsx").arg(g, 3, 10, QLatin1Char('0'));
    const auto written = export_::writeWorkbook(export_::workbookFromLesson(bench::fullLesson(g)),
                                                QDir(folder).filePath(name).toStdString());
    if (!written.ok) {
      state.SkipWithError(written.reason.c_str());
      return;
    }
  }
  NoDialogs dialogs;
  for (auto _ : state) {
    classresults::ClassResultsWindow window(dialogs);
    window.resize(1366, 768);
    window.show();
    QElapsedTimer clock;
    clock.start();
    window.addPaths({folder});
    while (window.files().size() < static_cast<std::size_t>(groups) || window.waiting() > 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QPixmap painted = window.grab();
    benchmark::DoNotOptimize(painted);
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    if (window.result().cx.n == 0) state.SkipWithError("no group was counted");
  }
  state.counters["groups"] = groups;
}
BENCHMARK(BM_ClassWindowRows)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
