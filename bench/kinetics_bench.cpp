// The kinetic run's cost while it waits, and one redraw of the embedded kinetics graph.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/AppState.h"
#include "kinetics/KineticsGraph.h"
#include "kinetics/core/Clock.h"
#include "kinetics/core/KineticRun.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"

namespace {

using namespace ocrelis;

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Counts the run's points; nothing else is needed here.
class Points final : public kinetics::RunEvents {
 public:
  void timerText(const std::string&) override { ++texts; }
  void point(core::Absorbance, int, double) override { ++points; }
  void redraw() override {}
  void linkLost() override { failed = true; }
  void ended(const std::string&) override {}
  std::atomic<int> points{0};
  std::atomic<int> texts{0};
  std::atomic<bool> failed{false};
};

// A real run on the wall clock: measurement 0, then the 30-second wait for measurement 1,
// whose CPU time (the whole process) is measured.
void BM_WaitBetweenMeasurements(benchmark::State& state) {
  for (auto _ : state) {
    core::AppState app;
    simulator::VirtualInstrument::Config config;
    config.timing = simulator::FirmwareTiming::instant();
    config.seed = 1;
    auto instrument = std::make_shared<simulator::VirtualInstrument>(config);
    app.port_serie = std::make_unique<simulator::VirtualInstrumentPort>(instrument);
    if (!app.port_serie->open(std::string(simulator::VirtualInstrument::kDeviceName))) {
      state.SkipWithError("no virtual instrument");
      return;
    }
    // The model byte comes first; it is not part of any reply line.
    std::uint8_t model = 0;
    if (app.port_serie->readByte(model, std::chrono::seconds(2)) != platform::PortStatus::Ok) {
      state.SkipWithError("no model byte");
      return;
    }
    app.startKinetics(0, 30, 5);
    kinetics::SteadyClock clock;
    Points events;
    std::atomic<bool> abandoned{false};
    std::thread worker([&] {
      kinetics::KineticRun(app, *app.port_serie, clock, events, abandoned).acquisition_cinetique();
    });
    while (events.points.load() < 1 && !events.failed.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double cpu0 = processCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    const int texts0 = events.texts.load();
    while (events.points.load() < 2 && !events.failed.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = processCpuSeconds() - cpu0;
    const int texts = events.texts.load() - texts0;
    abandoned = true;
    app.stop_cinetique = true;
    clock.wake();
    app.port_serie->interrupt();
    worker.join();
    state.SetIterationTime(wall);
    state.counters["wait_s"] = wall;
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    state.counters["timer_texts"] = texts;
  }
}
BENCHMARK(BM_WaitBetweenMeasurements)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One redraw of the embedded graph holding the 721 points of a 60-minute run at 5 s.
void BM_EmbeddedRedraw721(benchmark::State& state) {
  plot::Figure figure(kinetics::kEmbeddedKineticsStyle.widthIn,
                      kinetics::kEmbeddedKineticsStyle.heightIn,
                      kinetics::kEmbeddedKineticsStyle.dpi);
  auto* cursor = new plot::HoverCursor(figure);
  figure.show();
  QApplication::processEvents();
  std::vector<double> minutes;
  std::vector<core::Absorbance> absorbances;
  for (int k = 0; k < 721; ++k) {
    minutes.push_back(5.0 * k / 60.0);
    absorbances.push_back(core::Absorbance::measured(1.3 * std::exp(-2e-3 * 5.0 * k)));
  }
  for (auto _ : state) {
    kinetics::drawKinetics(figure, *cursor, kinetics::kEmbeddedKineticsStyle, minutes, absorbances,
                           60, QStringLiteral("Absorbance"));
  }
}
BENCHMARK(BM_EmbeddedRedraw721)->Unit(benchmark::kMillisecond);

}  // namespace
