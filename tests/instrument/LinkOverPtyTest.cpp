/*
 * Exercises the protocol functions and the InstrumentLink worker over a real PosixSerialPort
 * opened on a pseudo-terminal's slave side. ProtocolOverPtyTest opens the port in SetUp, so each
 * of its tests starts on a live port. LinkOverPtyTest only places an unopened PosixSerialPort in
 * AppState and lets startOnDevice open it. The link tests see the worker only through the EventLog
 * entries it reports, and they wait for a given count of entries before calling stop().
 */
#include <gtest/gtest.h>

#include <thread>

#include "instrument/EventLog.h"
#include "instrument/InstrumentLink.h"
#include "instrument/Protocol.h"
#include "platform/PosixSerialPort.h"
#include "support/FakePortLister.h"
#include "support/PseudoTerminal.h"

// The protocol and the link workers over the real termios backend, the device played on a
// pseudo-terminal's master side.
namespace ocrelis::instrument {
namespace {

using namespace std::chrono_literals;
using platform::PosixSerialPort;
using test::EventLog;
using test::FakePortLister;
using test::PseudoTerminal;
using Entries = std::vector<std::string>;

class ProtocolOverPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_pty.ok());
    ASSERT_TRUE(m_port.open(m_pty.slavePath())) << m_port.lastError();
  }
  PseudoTerminal m_pty;
  PosixSerialPort m_port;
};

TEST_F(ProtocolOverPtyTest, KeepsTheLastOfSeveralWaitingLines) {
  // Ten bytes in all, five per line. With both already waiting, readReplyNumbers has to drop the
  // older line and return {3, 4}.
  m_pty.send("1 2\r\n3 4\r\n");
  // Both lines are in the driver before the read starts.
  while (m_port.bytesAvailable() < 10) std::this_thread::yield();
  ExchangeError error;
  const auto numbers = readReplyNumbers(m_port, 2, &error, 5s);
  ASSERT_TRUE(numbers.has_value()) << error.message;
  EXPECT_EQ(*numbers, (std::vector<double>{3, 4}));
}

TEST_F(ProtocolOverPtyTest, SendsACommandThenReadsItsReply) {
  // The device side reads exactly the 10-byte command, which carries no terminator. It answers
  // with a blank line ahead of the number line, so the reader must skip the blank line and keep
  // only the first field, 123.5, of "123.5 0".
  std::thread device([&] {
    if (m_pty.receive(10, 5s) == "absorbance") m_pty.send("\r\n123.5 0\r\n");
  });
  ExchangeError error;
  ASSERT_TRUE(sendCommand(m_port, "absorbance", &error)) << error.message;
  const auto numbers = readReplyNumbers(m_port, 1, &error, 5s);
  device.join();
  ASSERT_TRUE(numbers.has_value()) << error.message;
  EXPECT_EQ(*numbers, (std::vector<double>{123.5}));
}

TEST_F(ProtocolOverPtyTest, AwaitsTheModelByteAfterAsciiNoise) {
  // The text line before 'B' is all ASCII, so awaitByte drops it byte by byte until an accepted
  // byte arrives.
  m_pty.send("boot\r\nB");
  ExchangeError error;
  EXPECT_EQ(awaitByte(m_port, "AB", &error, 5s), std::optional<char>('B')) << error.message;
}

class LinkOverPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_pty.ok());
    m_state.port_serie = std::make_unique<PosixSerialPort>();
  }
  PseudoTerminal m_pty;
  core::AppState m_state;
  FakePortLister m_lister;
  EventLog m_log;
};

TEST_F(LinkOverPtyTest, StopReleasesTheModelWaitBlockedInTheRealPort) {
  InstrumentLink link(m_state, m_lister, m_log.events());
  std::string error;
  ASSERT_TRUE(link.startOnDevice(m_pty.slavePath(), &error)) << error;
  // The single showInitNotice entry shows the worker has begun waiting for the model byte.
  ASSERT_TRUE(m_log.waitFor(1));
  std::this_thread::sleep_for(20ms);  // let the worker block in its read
  link.stop();
  // stop() must end the blocked read without any link-loss entry and must leave the port open.
  EXPECT_EQ(m_log.entries(), (Entries{"showInitNotice"}));
  EXPECT_TRUE(m_state.port_serie->isOpen());
}

TEST_F(LinkOverPtyTest, EndsInALinkLossWhenTheModelWaitFails) {
  struct Case {
    const char* name;
    bool unplug;
    const char* bytes;
  };
  // 0xFF is not ASCII, so the model wait fails on it. Closing the master side stands for the
  // device being unplugged.
  const Case cases[] = {{"a byte 0xFF", false, "\xFF"}, {"the device unplugged", true, ""}};
  for (const Case& c : cases) {
    // Each case builds its own pseudo-terminal, state, log and link, so one case's lost link
    // cannot reach the next; only the lister is shared.
    PseudoTerminal pty;
    core::AppState state;
    state.port_serie = std::make_unique<PosixSerialPort>();
    EventLog log;
    InstrumentLink link(state, m_lister, log.events());
    std::string error;
    ASSERT_TRUE(link.startOnDevice(pty.slavePath(), &error)) << error;
    if (c.unplug) {
      pty.closeMaster();
    } else {
      pty.send(c.bytes);
    }
    // Three entries are expected: the notice shown, the notice closed, then an entry whose text
    // starts with "linkLost: ", which is what the rfind(…, 0) == 0 prefix test checks.
    ASSERT_TRUE(log.waitFor(3)) << c.name;
    link.stop();
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 3u) << c.name;
    EXPECT_EQ(entries[1], "closeInitNotice") << c.name;
    EXPECT_EQ(entries[2].rfind("linkLost: ", 0), 0u) << c.name << ": " << entries[2];
  }
}

}  // namespace
}  // namespace ocrelis::instrument
