#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "platform/DurableFile.h"
#include "session/core/Lesson.h"
#include "session/core/LessonFormat.h"

namespace {

using ocrelis::core::Absorbance;
using namespace ocrelis::session;
using ocrelis::platform::writeFileDurably;

Absorbance fromReply(int thousandths) { return Absorbance::measured(thousandths / 1000.0); }

// The largest lesson: 8 wavelengths with a spectrum, 7 pairs, 10 X readings, and a run of
// 60 minutes every 5 s (721 points).
Lesson largestLesson() {
  Lesson l;
  l.savedAtMs = 1797417720000;
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = "630 nm";
  for (int i = 0; i < 8; ++i) l.liste_absorbances_spectre.push_back(fromReply(100 + 70 * i));
  for (int i = 0; i < 7; ++i) {
    l.saisies[i] = "0.00" + std::to_string(i + 1);
    l.concentrations[i] = std::stod(l.saisies[i]);
    l.absorbances[i] = fromReply(110 * (i + 1));
    l.liste_concentrations.push_back(*l.concentrations[i]);
    l.liste_absorbances.push_back(*l.absorbances[i]);
  }
  for (int i = 0; i < 10; ++i) {
    l.liste_valeur_abs_cuveX.push_back(fromReply(230 + i));
    l.liste_valeur_concentration_cuveX.push_back(0.0021 + i * 1e-5);
  }
  l.valeur_abs_cuveX = l.liste_valeur_abs_cuveX.back();
  l.valeur_concentration_cuveX = l.liste_valeur_concentration_cuveX.back();
  l.delai_saisie = "0";
  l.intervalle_saisie = "5";
  l.duree_totale_saisie = "60";
  l.delai = 0;
  l.intervalle = 5;
  l.duree_totale = 60;
  for (int i = 0; i < 721; ++i) {
    l.liste_temps.push_back(5 * i);
    l.liste_absorbance_cinetique.push_back(fromReply(900 - i));
  }
  return l;
}

// The GUI thread's share: copying the lesson it hands to the writer.
void BM_SnapshotCopy(benchmark::State& state) {
  const Lesson lesson = largestLesson();
  for (auto _ : state) {
    Lesson copy = lesson;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_SnapshotCopy)->Unit(benchmark::kMicrosecond);

void BM_Encode(benchmark::State& state) {
  const Lesson lesson = largestLesson();
  for (auto _ : state) benchmark::DoNotOptimize(encodeLesson(lesson));
  state.counters["bytes"] = static_cast<double>(encodeLesson(lesson).size());
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);

void BM_Decode(benchmark::State& state) {
  const std::string bytes = encodeLesson(largestLesson());
  for (auto _ : state) benchmark::DoNotOptimize(decodeLesson(bytes));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

// The writer thread's whole work for one change: encode, temporary file, flush to the disk,
// rename, flush the folder. In the build tree, on the disk the session folder would use.
void BM_DurableWrite(benchmark::State& state) {
  QTemporaryDir dir(QStringLiteral("session_bench-XXXXXX"));
  const std::filesystem::path target =
      std::filesystem::path(dir.path().toStdString()) / "s.ocrelis";
  const Lesson lesson = largestLesson();
  std::string reason;
  for (auto _ : state) {
    if (!writeFileDurably(target, encodeLesson(lesson), &reason)) {
      state.SkipWithError(reason.c_str());
      break;
    }
  }
}
BENCHMARK(BM_DurableWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
