#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <filesystem>

#include "export/core/WorkbookWriter.h"

namespace {

using ocrelis::core::Absorbance;
using namespace ocrelis::export_;

// The largest workbook a lesson gives: 8 wavelengths, 7 pairs, 3 X readings, and a run of
// 60 minutes every 5 s (721 points).
WorkbookContent fullLesson() {
  WorkbookContent c;
  c.wavelengthLabel = "480 nm";
  c.logoPath = "images/logo.png";
  SpectrumSheet s;
  s.wavelengths = {415, 445, 480, 515, 555, 590, 630, 680};
  for (int i = 0; i < 8; ++i) s.absorbances.push_back(Absorbance::measured(0.1 + 0.07 * i));
  c.spectrum = s;
  LawSheet l;
  for (int i = 0; i < 7; ++i) {
    l.concentrations.push_back(0.001 * (i + 1));
    l.absorbances.push_back(Absorbance::measured(0.11 * (i + 1)));
  }
  l.xConcentrations = {0.0021, 0.0035, 0.0042};
  l.xAbsorbances = {Absorbance::measured(0.23), Absorbance::measured(0.385),
                    Absorbance::measured(0.462)};
  l.unit = "mol/L";
  l.equationText = "A = 1,10E+02 x C";
  c.law = l;
  KineticsSheet k;
  for (int i = 0; i < 721; ++i) {
    k.times.push_back(5 * i);
    k.absorbances.push_back(Absorbance::measured(0.9 * (1.0 - i / 1000.0)));
  }
  c.kinetics = k;
  return c;
}

// The whole write as the user's "Vers Excel" does it: the sheets, the gradient patch and the
// rename over an existing file.
void BM_FullWorkbook(benchmark::State& state) {
  if (!std::filesystem::exists("images/logo.png")) {
    state.SkipWithError("run from the repository root, where images/logo.png is");
    return;
  }
  QTemporaryDir dir;
  const std::filesystem::path target = dir.filePath(QStringLiteral("classeur.xlsx")).toStdString();
  const WorkbookContent content = fullLesson();
  for (auto _ : state) {
    const WriteResult r = writeWorkbook(content, target);
    if (!r.ok) state.SkipWithError(r.reason.c_str());
  }
}
BENCHMARK(BM_FullWorkbook)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
