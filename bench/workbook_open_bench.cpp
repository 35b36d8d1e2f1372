#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookReader.h"
#include "export/core/WorkbookWriter.h"
#include "support/BenchFolder.h"
#include "support/FullLesson.h"

namespace {

using ocrelis::bench::fullLesson;
using namespace ocrelis::export_;

// Opening the workbook of the full lesson into a lesson, as a double click in the file manager
// does: the file read, its package checked, its cells imported and the lesson read from them.
// With OCRELIS_BENCH_OUT=DIR the workbook is left in DIR/lecon-complete.xlsx, so that another
// reader can be timed on the same file.
void BM_OpenLessonWorkbook(benchmark::State& state) {
  QTemporaryDir temporary;
  const QString folder = ocrelis::bench::benchFolder(state, temporary);
  if (folder.isEmpty()) return;
  const std::filesystem::path file =
      QDir(folder).filePath(QStringLiteral("lecon-complete.xlsx")).toStdString();
  const WriteResult written = writeWorkbook(workbookFromLesson(fullLesson()), file);
  if (!written.ok) {
    state.SkipWithError(written.reason.c_str());
    return;
  }
  for (auto _ : state) {
    const WorkbookOpened opened = openLessonWorkbook(file);
    if (!opened.lesson) state.SkipWithError(opened.message.c_str());
    benchmark::DoNotOptimize(opened.lesson);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_OpenLessonWorkbook)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
