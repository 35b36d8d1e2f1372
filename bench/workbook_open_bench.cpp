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
#include "support/FullLesson.h"

namespace {

using ocrelis::bench::fullLesson;
using namespace ocrelis::export_;

// Opening the workbook of the full lesson into a lesson, as a double click in the file manager
// does: the file read, its package checked, its cells imported and the lesson read from them.
// With OCRELIS_BENCH_OUT=DIR the workbook is left in DIR/lecon-complete.xlsx, so that another
// reader can be timed on the same file.
void BM_OpenLessonWorkbook(benchmark::State& state) {
  if (!std::filesystem::exists("images/logo.png")) {
    state.SkipWithError("run from the repository root, where images/logo.png is");
    return;
  }
  QTemporaryDir temporary;
  const char* out = std::getenv("OCRELIS_BENCH_OUT");
  const QString folder = out && *out ? QString::fromLocal8Bit(out) : temporary.path();
  QDir().mkpath(folder);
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
