// Waiting for the instrument: the connection wait of the program with no instrument plugged
// in, on this machine's real serial ports, measured over real time as the share of one core
// that the whole process uses. Target: under 0.5 %.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "core/AppState.h"
#include "instrument/InstrumentLink.h"
#include "platform/CachedPortLister.h"
#include "platform/QtPortLister.h"
#include "platform/SystemSerialPort.h"

namespace {

using namespace std::chrono_literals;

double processCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Arg 0: the program's own lister (cached); 1: the system's listing at every scan.
void BM_ConnectionWaitCpuShare(benchmark::State& state) {
  constexpr auto kMeasured = 15s;
  const bool cached = state.range(0) == 0;
  for (auto _ : state) {
    ocrelis::core::AppState app;
    app.port_serie = ocrelis::platform::makeSystemSerialPort();
    std::unique_ptr<ocrelis::platform::PortLister> lister =
        cached ? ocrelis::platform::makeSystemPortLister()
               : std::make_unique<ocrelis::platform::QtPortLister>();
    ocrelis::instrument::InstrumentLink link(app, *lister, {});
    link.start();
    if (app.connexion) {
      state.SkipWithError("a serial port matching the instrument is plugged in");
      break;
    }
    // Past the start-up scan, which fills the cache.
    std::this_thread::sleep_for(1500ms);
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kMeasured);
    const double cpu = processCpuSeconds() - cpuBefore;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    link.stop();
    state.counters["cpu_percent"] = 100.0 * cpu / wall.count();
    state.SetIterationTime(wall.count());
  }
}
BENCHMARK(BM_ConnectionWaitCpuShare)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
