// A kinetic run on the virtual instrument whose lesson is written to its session file at every
// point, for the test that kills it at random moments. Prints "file <path>" once the file is
// claimed, then "wrote <n>" each time the lesson with its n-th point is on the disk; the next
// point is measured only then, so the file holds n or n + 1 points whenever it is killed.
// Usage: session_crash_child FOLDER
#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "core/AppState.h"
#include "instrument/Protocol.h"
#include "kinetics/core/KineticRun.h"
#include "platform/NumericLocale.h"
#include "session/core/Lesson.h"
#include "session/core/SessionFiles.h"
#include "session/core/SessionWriter.h"
#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"
#include "support/ManualClock.h"

using namespace ocrelis;

namespace {

class WritingEvents final : public kinetics::RunEvents {
 public:
  explicit WritingEvents(session::SessionWriter& writer) : m_writer(writer) {}
  void timerText(const std::string&) override {}
  void point(core::Absorbance absorbance, int seconds, double) override {
    m_lesson.liste_temps.push_back(seconds);
    m_lesson.liste_absorbance_cinetique.push_back(absorbance);
    m_writer.submit(m_lesson);
    const std::uint64_t n = m_lesson.liste_temps.size();
    while (m_writer.written() < n) std::this_thread::yield();
    std::printf("wrote %llu\n", static_cast<unsigned long long>(n));
    std::fflush(stdout);
  }
  void redraw() override {}
  void linkLost() override {
    std::printf("link lost\n");
    std::fflush(stdout);
  }
  void ended(const std::string&) override {}

 private:
  session::SessionWriter& m_writer;
  session::Lesson m_lesson;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ocrelis::platform::useCNumbersProcessWide();
  QCoreApplication::setApplicationName(QStringLiteral("Ocrelis"));
  if (argc < 2) return 2;
  session::SessionFiles files(QString::fromLocal8Bit(argv[1]));
  if (!files.claim(nullptr)) return 3;
  std::printf("file %s\n", files.ownFile().toLocal8Bit().constData());
  std::fflush(stdout);

  simulator::VirtualInstrument::Config config;
  config.timing = simulator::FirmwareTiming::instant();
  config.seed = 7;
  auto instrument = std::make_shared<simulator::VirtualInstrument>(config);
  instrument->setContent(simulator::CuvetteContent::reactingMixture());
  core::AppState state;
  state.port_serie = std::make_unique<simulator::VirtualInstrumentPort>(instrument);
  if (!state.port_serie->open(std::string(simulator::VirtualInstrument::kDeviceName))) return 4;
  if (!instrument::awaitByte(*state.port_serie, "AB")) return 5;  // the model byte
  state.delai = 0;
  state.intervalle = 1;
  state.duree_totale = 60;
  state.stop_cinetique = false;

  session::SessionWriter writer(files.ownFile().toStdString());
  WritingEvents events(writer);
  test::ManualClock clock;  // the run's time passes at once: only the writes take time
  const std::atomic<bool> abandoned{false};
  kinetics::KineticRun(state, *state.port_serie, clock, events, abandoned).acquisition_cinetique();
  writer.finish();
  std::printf("ended\n");
  return 0;
}
