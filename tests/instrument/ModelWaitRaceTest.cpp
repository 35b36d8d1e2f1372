#include <gtest/gtest.h>

#include <thread>

#include "instrument/EventLog.h"
#include "instrument/InstrumentLink.h"
#include "session/core/Lesson.h"
#include "support/FakePortLister.h"
#include "support/ScriptedPort.h"

namespace ocrelis::instrument {
namespace {

using namespace std::chrono_literals;

// The model wait ends on the link's worker while the GUI thread takes the lesson (a session
// snapshot, a workbook opened meanwhile): the worker must hand the model over and write
// nothing of the lesson, or a snapshot reads the wavelengths while they are written. Under
// TSan, a worker that writes them is reported here.
TEST(ModelWaitRaceTest, TheLinkWorkerHandsTheModelOverWhileTheLessonIsTaken) {
  core::AppState state;
  auto owned = std::make_unique<test::ScriptedPort>();
  test::ScriptedPort& port = *owned;
  port.allowDevice("/dev/ttyUSB0");
  state.port_serie = std::move(owned);
  test::FakePortLister lister({{test::ftdiPort("/dev/ttyUSB0")}});
  test::EventLog log;
  InstrumentLink link(state, lister, log.events(), 1ms);

  link.start();
  std::thread instrument([&] { port.feed("A"); });
  std::size_t taken = 0;
  while (log.entries().size() < 3) {
    taken += session::lessonToKeep(state).liste_longueurs_onde.size();
  }
  instrument.join();
  link.stop();
  EXPECT_EQ(log.entries().back(), "modelKnown");
  EXPECT_EQ(taken, 0u);
  // The GUI thread sets what the worker handed over.
  ASSERT_TRUE(log.model());
  (void)state.setModel(log.model()->wavelengths);
  EXPECT_EQ(state.liste_longueurs_onde.size(), 8u);
}

}  // namespace
}  // namespace ocrelis::instrument
