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

namespace {

using ocrelis::core::Absorbance;
using namespace ocrelis::export_;

Absorbance fromReply(int thousandths) { return Absorbance::measured(thousandths / 1000.0); }

// The largest lesson a workbook holds: 8 wavelengths, 7 pairs, 10 X readings and a run of
// 60 minutes every 5 s (721 points).
LessonRecord fullLesson() {
  LessonRecord l;
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = "480 nm";
  for (int i = 0; i < 8; ++i) l.liste_absorbances_spectre.push_back(fromReply(100 + 70 * i));
  for (int i = 0; i < 7; ++i) {
    const double c = std::stod("0.00" + std::to_string(i + 1));
    l.saisies[static_cast<std::size_t>(i)] = "0.00" + std::to_string(i + 1);
    l.concentrations[static_cast<std::size_t>(i)] = c;
    l.absorbances[static_cast<std::size_t>(i)] = fromReply(110 * (i + 1));
    l.liste_concentrations.push_back(c);
    l.liste_absorbances.push_back(fromReply(110 * (i + 1)));
  }
  for (int i = 0; i < 10; ++i) {
    l.liste_valeur_abs_cuveX.push_back(fromReply(230 + 25 * i));
    l.liste_valeur_concentration_cuveX.push_back((230 + 25 * i) / 110000.0);
  }
  l.valeur_abs_cuveX = l.liste_valeur_abs_cuveX.back();
  l.valeur_concentration_cuveX = l.liste_valeur_concentration_cuveX.back();
  l.delai = 0;
  l.intervalle = 5;
  l.duree_totale = 60;
  for (int k = 0; k < 721; ++k) {
    l.liste_temps.push_back(5 * k);
    l.liste_absorbance_cinetique.push_back(
        fromReply(static_cast<int>(std::lround(900 * std::exp(-k / 500.0)))));
  }
  return l;
}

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
