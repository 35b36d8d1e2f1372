#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "classresults/core/ClassStatistics.h"
#include "classresults/core/GroupFileReader.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookWriter.h"
#include "support/BenchFolder.h"
#include "support/FullLesson.h"

namespace {

using namespace ocrelis;

// A class of 40 groups, each workbook a full lesson of its own, read and computed as the
// window "Résultats de la classe" does: each file read as outside input by the window's reader
// (its threads, one a core), then every group's calibration recomputed, the statistics and the
// z of each group. With OCRELIS_BENCH_OUT=DIR the 40 workbooks are left in DIR (groupe-01.xlsx
// ...), so that another reader can be timed on the same files.
void BM_ClassResults40(benchmark::State& state) {
  QTemporaryDir temporary;
  const QString folder = ocrelis::bench::benchFolder(state, temporary);
  if (folder.isEmpty()) return;
  std::vector<std::string> paths;
  for (int g = 1; g <= 40; ++g) {
    const std::string name = (g < 10 ? "groupe-0" : "groupe-") + std::to_string(g) + ".xlsx";
    paths.push_back(QDir(folder).filePath(QString::fromStdString(name)).toStdString());
    const auto written =
        export_::writeWorkbook(export_::workbookFromLesson(bench::fullLesson(g)), paths.back());
    if (!written.ok) {
      state.SkipWithError(written.reason.c_str());
      return;
    }
  }
  const classresults::Reference reference{2.1e-3, "mol/L"};
  for (auto _ : state) {
    std::vector<classresults::GroupFile> files(paths.size());
    {
      std::mutex mutex;
      std::condition_variable allRead;
      std::size_t read = 0;
      classresults::GroupFileReader reader([&](std::size_t position, classresults::GroupFile f) {
        std::lock_guard lock(mutex);
        files[position] = std::move(f);
        if (++read == paths.size()) allRead.notify_one();
      });
      for (const std::string& p : paths) reader.add(p);
      std::unique_lock lock(mutex);
      allRead.wait(lock, [&] { return read == paths.size(); });
    }
    const classresults::ClassResult result = classresults::classResult(files, reference);
    if (result.cx.n != paths.size()) state.SkipWithError("a group was not counted");
    benchmark::DoNotOptimize(result.cx.mean);
  }
  std::uintmax_t bytes = 0;
  for (const std::string& p : paths) bytes += std::filesystem::file_size(p);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ClassResults40)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
