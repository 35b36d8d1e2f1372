// The kinetics model of the longest run (721 readings): every order fitted in absorbance,
// with and without A∞, the order chosen and the texts written. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "kinetics/core/KineticsModel.h"

namespace {

using namespace ocrelis;

void BM_KineticsFitsOf721Readings(benchmark::State& state) {
  const bool rising = state.range(0) != 0;
  std::mt19937 generator(1);
  std::normal_distribution<double> gauss(0.0, 0.0025);
  std::vector<double> minutes;
  std::vector<core::Absorbance> absorbances;
  for (int i = 0; i < 721; ++i) {
    const double t = 5.0 * i / 60.0;
    const double law =
        rising ? 0.8 - 0.75 * std::exp(-0.08 * t) : 0.05 + 0.95 * std::exp(-0.06 * t);
    const double a = std::round((law + gauss(generator)) * 1000.0) / 1000.0;
    minutes.push_back(t);
    absorbances.push_back(a < 0.0 ? core::Absorbance::zeroed() : core::Absorbance::measured(a));
  }
  for (auto _ : state) {
    auto model = kinetics::kineticsModel(minutes, absorbances);
    benchmark::DoNotOptimize(model);
    auto lines = kinetics::kineticsResultLines(model);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_KineticsFitsOf721Readings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
