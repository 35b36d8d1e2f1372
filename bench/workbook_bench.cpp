#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <string>

#include "export/core/WorkbookWriter.h"

namespace {

using ocrelis::core::Absorbance;
using namespace ocrelis::export_;

// An absorbance as the instrument gives it: a whole number of thousandths in its reply.
Absorbance fromReply(int thousandths) { return Absorbance::measured(thousandths / 1000.0); }

// The largest workbook a lesson gives: 8 wavelengths, 7 pairs, 3 X readings, and a run of
// 60 minutes every 5 s (721 points), with values as the instrument and the pupils give them.
WorkbookContent fullLesson() {
  WorkbookContent c;
  c.wavelengthLabel = "480 nm";
  c.logoPath = "images/logo.png";
  SpectrumSheet s;
  s.wavelengths = {415, 445, 480, 515, 555, 590, 630, 680};
  for (int i = 0; i < 8; ++i) s.absorbances.push_back(fromReply(100 + 70 * i));
  c.spectrum = s;
  LawSheet l;
  for (int i = 0; i < 7; ++i) {
    l.concentrations.push_back(std::stod("0.00" + std::to_string(i + 1)));  // as typed
    l.absorbances.push_back(fromReply(110 * (i + 1)));
  }
  l.xConcentrations = {0.0021, 0.0035, 0.0042};
  l.xAbsorbances = {fromReply(230), fromReply(385), fromReply(462)};
  l.unit = "mol/L";
  l.equationText = "A = 1,10E+02 x C";
  c.law = l;
  KineticsSheet k;
  for (int i = 0; i < 721; ++i) {
    k.times.push_back(5 * i);
    // A first-order fading, read to the thousandth.
    k.absorbances.push_back(fromReply(static_cast<int>(std::lround(900 * std::exp(-i / 500.0)))));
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

// The share of the writer library alone: the sheets, charts and package as it builds them,
// without the gradient patch and the rename.
void BM_WriterLibraryAlone(benchmark::State& state) {
  if (!std::filesystem::exists("images/logo.png")) {
    state.SkipWithError("run from the repository root, where images/logo.png is");
    return;
  }
  QTemporaryDir dir;
  const std::filesystem::path path = dir.filePath(QStringLiteral("classeur.xlsx")).toStdString();
  const WorkbookContent content = fullLesson();
  for (auto _ : state) {
    const WriteResult r = buildWorkbookFile(content, path);
    if (!r.ok) state.SkipWithError(r.reason.c_str());
  }
}
BENCHMARK(BM_WriterLibraryAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
