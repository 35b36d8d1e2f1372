/*
 * Drives InstrumentLink against a ScriptedPort owned by AppState::port_serie and a FakePortLister
 * that returns scripted port lists, recording events in an EventLog. Each test builds the link
 * with the state, lister, callbacks and a pause between scans, calls start() or startOnDevice(),
 * waits for a count of events, then calls stop() before checking entries, the model, the connexion
 * flag and the port. The cases cover reading the model byte, scan cadence and which thread scans,
 * leaving out silent ports, and ending work through stop() or the destructor with no event after
 * it.
 */
#include <gtest/gtest.h>

#include "instrument/EventLog.h"
#include "instrument/InstrumentLink.h"
#include "support/FakePortLister.h"
#include "support/ScriptedPort.h"
#include "support/WaitUntil.h"

namespace ocrelis::instrument {
namespace {

using namespace std::chrono_literals;
using test::EventLog;
using test::FakePortLister;
using test::ftdiPort;
using test::ScriptedPort;

using Entries = std::vector<std::string>;

class InstrumentLinkTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before ownership moves into the state, so tests can feed and inspect
  // the port that the link uses.
  InstrumentLinkTest() {
    auto port = std::make_unique<ScriptedPort>();
    m_port = port.get();
    m_port->allowDevice("/dev/ttyUSB0");
    m_state.port_serie = std::move(port);
  }

  core::AppState m_state;
  ScriptedPort* m_port = nullptr;
  EventLog m_log;
};

// Leading ASCII text is skipped. Byte A gives eight wavelengths and one background, B gives six
// and another.
TEST_F(InstrumentLinkTest, SetsTheModelFromItsByteAfterDroppingAsciiBeforeIt) {
  struct Case {
    std::string input;
    std::vector<int> wavelengths;
    std::string background;
  };
  const Case cases[] = {
      {"Ocrelis v2\r\nA", {415, 445, 480, 515, 555, 590, 630, 680}, "images/spectre_fond.png"},
      {"xyz\nB", {450, 500, 550, 570, 600, 650}, "images/spectre_fond2.png"},
  };
  // Each case builds its own state, port, lister and log, so nothing carries over between cases.
  for (const Case& c : cases) {
    core::AppState state;
    auto owned = std::make_unique<ScriptedPort>();
    ScriptedPort& port = *owned;
    port.allowDevice("/dev/ttyUSB0");
    state.port_serie = std::move(owned);
    FakePortLister lister({{ftdiPort("/dev/ttyUSB0")}});
    EventLog log;
    InstrumentLink link(state, lister, log.events(), 1ms);

    // Fed before start(), so the text is already waiting when the worker first reads.
    port.feed(c.input);
    link.start();
    // Checked right after start(): the port is listed on the scan made during start(), so the flag
    // is set before start() returns.
    EXPECT_TRUE(state.connexion);
    ASSERT_TRUE(log.waitFor(3));
    link.stop();
    EXPECT_EQ(log.entries(), (Entries{"showInitNotice", "closeInitNotice", "modelKnown"}));
    // The worker hands the model over and writes nothing of the lesson.
    ASSERT_TRUE(log.model());
    EXPECT_EQ(log.model()->wavelengths, c.wavelengths);
    EXPECT_EQ(log.model()->background, c.background);
    // The model reaches the test only through the modelKnown event; the state's lists stay
    // untouched.
    EXPECT_TRUE(state.liste_longueurs_onde.empty());
    EXPECT_FALSE(state.image_spectre_fond.has_value());
  }
}

// "ok" is skipped as ASCII, then 0xFF ends the wait with a reason naming the byte, and no model is
// reported.
TEST_F(InstrumentLinkTest, ReportsALostLinkOnAByteThatIsNotAscii) {
  FakePortLister lister({{ftdiPort("/dev/ttyUSB0")}});
  InstrumentLink link(m_state, lister, m_log.events(), 1ms);
  m_port->feed(
      "ok\xFF"
      "A");
  link.start();
  ASSERT_TRUE(m_log.waitFor(3));
  link.stop();
  const auto entries = m_log.entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], "showInitNotice");
  EXPECT_EQ(entries[1], "closeInitNotice");
  EXPECT_EQ(entries[2].rfind("linkLost: ", 0), 0u) << entries[2];
  EXPECT_NE(entries[2].find("0xFF"), std::string::npos) << entries[2];
  EXPECT_FALSE(m_log.model());
}

TEST_F(InstrumentLinkTest, ReportsALostLinkWhenTheDeviceGoesDuringTheModelWait) {
  FakePortLister lister({{ftdiPort("/dev/ttyUSB0")}});
  InstrumentLink link(m_state, lister, m_log.events(), 1ms);
  link.start();
  // Waiting for the blocked reader makes sure the disconnect lands during the model read, not
  // before it.
  ASSERT_TRUE(m_port->waitForBlockedReader(10s));
  m_port->disconnect();
  ASSERT_TRUE(m_log.waitFor(3));
  link.stop();
  const auto entries = m_log.entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].rfind("linkLost: ", 0), 0u) << entries[2];
}

TEST_F(InstrumentLinkTest, ScansUntilTheInstrumentIsPluggedInThenWaitsForTheModel) {
  // Unplugged for the start-up scan and two scans of the connection wait.
  FakePortLister lister({{}, {}, {}, {ftdiPort("/dev/ttyUSB0")}});
  InstrumentLink link(m_state, lister, m_log.events(), 1ms);
  link.start();
  ASSERT_TRUE(m_log.waitFor(3));
  EXPECT_EQ(m_log.entries(),
            (Entries{"showConnectionNotice", "closeConnectionNotice", "showInitNotice"}));
  EXPECT_TRUE(m_state.connexion);
  EXPECT_EQ(m_port->openDevice(), "/dev/ttyUSB0");
  // The start-up scan runs on the calling thread, the later ones on the worker.
  const auto threads = lister.threads();
  // Four scans: one during start(), then three on the worker until the port appears.
  ASSERT_EQ(threads.size(), 4u);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  for (std::size_t i = 1; i < threads.size(); ++i) {
    EXPECT_NE(threads[i], std::this_thread::get_id());
  }

  // The model byte arrives only now, so the worker has been sitting in the model wait since
  // showInitNotice.
  m_port->feed("A");
  ASSERT_TRUE(m_log.waitFor(5));
  link.stop();
  EXPECT_EQ(m_log.entries(), (Entries{"showConnectionNotice", "closeConnectionNotice",
                                      "showInitNotice", "closeInitNotice", "modelKnown"}));
  ASSERT_TRUE(m_log.model());
  EXPECT_EQ(m_log.model()->wavelengths.size(), 8u);
}

// Uses the default pause. The first scan happens inside start(), so calls() is already 1; the
// third finds the port. The 6s bound leaves room for a slow machine.
TEST_F(InstrumentLinkTest, ScansAtOnceThenAtMostOnceASecond) {
  FakePortLister lister({{}, {}, {ftdiPort("/dev/ttyUSB0")}});
  InstrumentLink link(m_state, lister, m_log.events());
  const auto start = std::chrono::steady_clock::now();
  link.start();
  EXPECT_EQ(lister.calls(), 1u);
  ASSERT_TRUE(m_log.waitFor(3));
  const auto took = std::chrono::steady_clock::now() - start;
  link.stop();
  // No scan follows the one that found the port.
  EXPECT_EQ(lister.calls(), 3u);
  // Two pauses of a second between the three scans, and not much more.
  EXPECT_GE(took, 2s);
  EXPECT_LT(took, 6s);
}

// ttyUSB1 sends A as soon as it is opened; ttyUSB0 never sends anything. In the first case the
// link gives up on ttyUSB0 after kLimit and shows the init notice again for ttyUSB1. In the second
// it falls back to the connection notice and keeps scanning without reopening ttyUSB0.
TEST_F(InstrumentLinkTest, LeavesOutAScannedPortThatStaysSilentAndScansOn) {
  // Another adapter with the instrument's chip, listed first, never sends a model byte.
  constexpr auto kLimit = 150ms;
  struct Case {
    const char* name;
    std::vector<platform::PortInfo> ports;
    Entries events;
    std::vector<std::string> opened;
    bool connected;
  };
  const Case cases[] = {
      {"the instrument listed after it",
       {ftdiPort("/dev/ttyUSB0"), ftdiPort("/dev/ttyUSB1")},
       {"showInitNotice", "showInitNotice", "closeInitNotice", "modelKnown"},
       {"/dev/ttyUSB0", "/dev/ttyUSB1"},
       true},
      {"no other port",
       {ftdiPort("/dev/ttyUSB0")},
       {"showInitNotice", "showConnectionNotice"},
       {"/dev/ttyUSB0"},
       false},
  };
  for (const Case& c : cases) {
    core::AppState state;
    auto owned = std::make_unique<ScriptedPort>();
    ScriptedPort& port = *owned;
    port.allowDevice("/dev/ttyUSB0");
    port.allowDevice("/dev/ttyUSB1");
    port.greetOnOpen("/dev/ttyUSB1", "A");
    state.port_serie = std::move(owned);
    FakePortLister lister({c.ports});
    EventLog log;
    InstrumentLink link(state, lister, log.events(), 1ms);
    link.setSilentPortLimit(kLimit);

    const auto started = std::chrono::steady_clock::now();
    link.start();
    ASSERT_TRUE(log.waitFor(c.events.size())) << c.name;
    // Neither sequence can finish before the silent port has had its full limit.
    EXPECT_GE(std::chrono::steady_clock::now() - started, kLimit) << c.name;
    // Later scans never go back to the silent port.
    const std::size_t scans = lister.calls();
    // A connected case returns at once; otherwise five more scans give a reopen of the silent port
    // the chance to show in openAttempts.
    ASSERT_TRUE(test::waitUntil([&] { return c.connected || lister.calls() >= scans + 5; }));
    link.stop();
    EXPECT_EQ(log.entries(), c.events) << c.name;
    EXPECT_EQ(port.openAttempts(), c.opened) << c.name;
    EXPECT_EQ(state.connexion.load(), c.connected) << c.name;
    // The port is closed once the silent one is left out and stays open only when the instrument
    // answered.
    EXPECT_EQ(port.isOpen(), c.connected) << c.name;
    EXPECT_EQ(log.model() ? log.model()->wavelengths.size() : 0u, c.connected ? 8u : 0u) << c.name;
  }
}

// A device named through startOnDevice is exempt from the silent limit: the 200ms sleep is ten
// times the 20ms limit, yet the port stays open and the lister is never called.
TEST_F(InstrumentLinkTest, AGivenDeviceWaitsForItsModelPastTheLimit) {
  FakePortLister lister({{ftdiPort("/dev/ttyUSB0")}});
  InstrumentLink link(m_state, lister, m_log.events(), 1ms);
  link.setSilentPortLimit(20ms);
  std::string error;
  ASSERT_TRUE(link.startOnDevice("/dev/ttyUSB0", &error)) << error;
  ASSERT_TRUE(m_log.waitFor(1));
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(m_port->isOpen());
  m_port->feed("B");
  ASSERT_TRUE(m_log.waitFor(3));
  link.stop();
  EXPECT_EQ(m_log.entries(), (Entries{"showInitNotice", "closeInitNotice", "modelKnown"}));
  EXPECT_EQ(lister.calls(), 0u);
}

TEST_F(InstrumentLinkTest, StopEndsTheScansAtOnceWithNoEventAfterIt) {
  // A pause of an hour: stop() must cut it short, not wait for it.
  FakePortLister lister;
  InstrumentLink link(m_state, lister, m_log.events(), std::chrono::hours(1));
  link.start();
  ASSERT_TRUE(m_log.waitFor(1));
  link.stop();
  const auto calls = lister.calls();
  EXPECT_EQ(m_log.entries(), (Entries{"showConnectionNotice"}));
  EXPECT_FALSE(m_state.connexion);
  // A second stop must neither scan again nor raise an event.
  link.stop();  // idempotent
  EXPECT_EQ(lister.calls(), calls);
  EXPECT_EQ(m_log.entries(), (Entries{"showConnectionNotice"}));
}

// With a 0ms pause the worker scans without sleeping; waiting for twenty calls makes stop() arrive
// in the middle of that loop.
TEST_F(InstrumentLinkTest, StopEndsTheScansWhileTheyRunBackToBack) {
  FakePortLister lister;
  InstrumentLink link(m_state, lister, m_log.events(), 0ms);
  link.start();
  ASSERT_TRUE(m_log.waitFor(1));
  while (lister.calls() < 20) std::this_thread::yield();
  link.stop();
  EXPECT_EQ(m_log.entries(), (Entries{"showConnectionNotice"}));
}

// Stop during the blocked model read neither closes the init notice nor reports a lost link.
TEST_F(InstrumentLinkTest, StopReleasesTheModelWaitWithoutALinkLoss) {
  FakePortLister lister({{ftdiPort("/dev/ttyUSB0")}});
  InstrumentLink link(m_state, lister, m_log.events(), 1ms);
  link.start();
  ASSERT_TRUE(m_port->waitForBlockedReader(10s));
  link.stop();
  EXPECT_EQ(m_log.entries(), (Entries{"showInitNotice"}));
  // The model byte coming now changes nothing: the worker is gone.
  m_port->feed("A");
  EXPECT_FALSE(m_log.model());
  // The application end closes the port, not the link.
  EXPECT_TRUE(m_port->isOpen());
}

// startOnDevice opens the named path directly, so even a path no scan would list is used. B then
// gives the six-wavelength model.
TEST_F(InstrumentLinkTest, OpensAGivenDeviceWithoutScanning) {
  FakePortLister lister;
  InstrumentLink link(m_state, lister, m_log.events(), 1ms);
  std::string error;
  m_port->allowDevice("/dev/pts/7");
  ASSERT_TRUE(link.startOnDevice("/dev/pts/7", &error)) << error;
  EXPECT_TRUE(m_state.connexion);
  EXPECT_EQ(lister.calls(), 0u);
  m_port->feed("B");
  ASSERT_TRUE(m_log.waitFor(3));
  link.stop();
  EXPECT_EQ(m_log.entries(), (Entries{"showInitNotice", "closeInitNotice", "modelKnown"}));
  ASSERT_TRUE(m_log.model());
  EXPECT_EQ(m_log.model()->wavelengths.size(), 6u);
}

// A failed open returns false, names the path in the error and raises no event; stop() on the link
// that never started is harmless.
TEST_F(InstrumentLinkTest, ReportsAGivenDeviceThatDoesNotOpen) {
  FakePortLister lister;
  InstrumentLink link(m_state, lister, m_log.events(), 1ms);
  std::string error;
  EXPECT_FALSE(link.startOnDevice("/dev/nothing", &error));
  EXPECT_NE(error.find("/dev/nothing"), std::string::npos) << error;
  EXPECT_FALSE(m_state.connexion);
  link.stop();
  EXPECT_TRUE(m_log.entries().empty());
}

// stop() before any start is final: start() does not scan and startOnDevice() returns false.
TEST_F(InstrumentLinkTest, DoesNothingWhenStartedAfterStop) {
  FakePortLister lister({{ftdiPort("/dev/ttyUSB0")}});
  InstrumentLink link(m_state, lister, m_log.events(), 1ms);
  link.stop();
  link.start();
  std::string error;
  EXPECT_FALSE(link.startOnDevice("/dev/ttyUSB0", &error));
  EXPECT_EQ(lister.calls(), 0u);
  EXPECT_TRUE(m_log.entries().empty());
}

// Leaving the scope must cut the one-hour pause short; only the start-up event is recorded.
TEST_F(InstrumentLinkTest, TheDestructorStopsTheScans) {
  FakePortLister lister;
  {
    InstrumentLink link(m_state, lister, m_log.events(), std::chrono::hours(1));
    link.start();
    ASSERT_TRUE(m_log.waitFor(1));
  }
  EXPECT_EQ(m_log.entries(), (Entries{"showConnectionNotice"}));
}

}  // namespace
}  // namespace ocrelis::instrument
