// The Win32 serial backend and the protocol over it, run under Wine against a pseudo-terminal
// that the Linux side plays (see RemoteDevice). The cases mirror the termios backend's.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include "RemoteDevice.h"
#include "instrument/Protocol.h"
#include "platform/Win32SerialPort.h"

namespace ocrelis::platform {

// Failures then name the status.
void PrintTo(PortStatus status, std::ostream* out) { *out << toString(status); }

namespace {

using namespace std::chrono_literals;
using instrument::ExchangeError;
using wine::RemoteDevice;

// The port under test. The control line COM6 belongs to device().
constexpr const char* kPort = "COM5";
// Long enough never to run out under a slow Wine, short enough to fail rather than hang.
constexpr auto kWait = std::chrono::milliseconds(5s);

// A function-local static is built on the first call and shared by every test and every player
// thread, so COM6 is opened once per run. If its constructor throws, the next call tries again.
RemoteDevice& device() {
  static RemoteDevice remote;
  return remote;
}

class Win32SerialPortTest : public ::testing::Test {
 protected:
  // Plugging comes before opening, so each test starts on a fresh device with nothing buffered
  // from the test before it.
  void SetUp() override {
    device().plug();
    // A failed ASSERT in SetUp stops the test before its body runs.
    ASSERT_TRUE(m_port.open(kPort)) << m_port.lastError();
  }

  // Waits until the port holds `count` bytes, so that what was sent together is read together.
  bool waitForBytes(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // Polls every 1 ms and gives up only once kWait has passed.
    while (m_port.bytesAvailable() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Plays `pieces` from the device's side, one write each, a little apart.
  std::thread sendInPieces(std::vector<std::string> pieces) {
    // The vector is moved into the lambda because the thread outlives this call.
    return std::thread([pieces = std::move(pieces)] {
      for (const auto& piece : pieces) {
        device().send(piece);
        // The 20 ms gap lets each piece reach the port before the next one, so reads see a line
        // arrive in parts.
        std::this_thread::sleep_for(20ms);
      }
    });
  }

  // gtest builds a new fixture for each test, so each test gets its own port object.
  Win32SerialPort m_port;
};

TEST_F(Win32SerialPortTest, OpensTheDeviceRawAt9600With8N1AndNoFlowControl) {
  EXPECT_TRUE(m_port.isOpen());
  auto line = device().settings();
  // operator[] inserts 0 for a name the driver did not report.
  EXPECT_EQ(line["ispeed"], 9600);
  EXPECT_EQ(line["ospeed"], 9600);
  EXPECT_EQ(line["csize"], 8);
  for (const char* off : {"parenb", "cstopb", "crtscts", "icanon", "echo", "isig", "iexten", "ixon",
                          "ixoff", "icrnl", "inlcr", "igncr", "istrip", "opost"}) {
    EXPECT_EQ(line[off], 0) << off;
  }
  // The receiver must stay enabled, or the port would read nothing.
  EXPECT_EQ(line["cread"], 1);
}

TEST(Win32SerialPortOpen, FailsOnAMissingPortAndNamesIt) {
  // Both the plain name and the device-namespace spelling must fail, and the error must quote the
  // name exactly as given.
  for (const std::string name : {"COM9", "\\\\.\\COM9"}) {
    Win32SerialPort port;
    EXPECT_FALSE(port.open(name)) << name;
    EXPECT_FALSE(port.isOpen()) << name;
    EXPECT_NE(port.lastError().find(name), std::string::npos) << port.lastError();
    std::uint8_t byte = 0;
    // A read on a port that never opened gives Error, and it overwrites lastError with "port not
    // open".
    EXPECT_EQ(port.readByte(byte, 10ms), PortStatus::Error) << name;
    EXPECT_EQ(port.lastError(), "port not open");
  }
}

TEST_F(Win32SerialPortTest, PassesEveryByteValueUnchangedInBothDirections) {
  std::string all;
  // All 256 values, including NUL, CR, LF, XON (0x11) and XOFF (0x13), which raw mode must pass
  // through untouched.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));

  device().send(all);
  std::string got;
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::uint8_t byte = 0;
    // Reading one byte at a time under ASSERT makes the first failure stop the loop and name the
    // byte's index.
    ASSERT_EQ(m_port.readByte(byte, kWait), PortStatus::Ok) << "byte " << i;
    got.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(got, all);

  ASSERT_EQ(m_port.write(all, kWait), PortStatus::Ok) << m_port.lastError();
  EXPECT_EQ(device().receive(all.size(), kWait), all);
}

TEST_F(Win32SerialPortTest, SendsEachCommandExactlyWithNoTerminator) {
  for (const std::string command : {"blanc", "spectre", "absorbance", "630 nm"}) {
    ExchangeError error;
    ASSERT_TRUE(instrument::sendCommand(m_port, command, &error)) << error.message;
    // Asks for one byte more than the command, with a short limit: for "blanc" it asks for 6 bytes
    // and must get only 5, so no terminator followed.
    EXPECT_EQ(device().receive(command.size() + 1, 300ms), command);
  }
  // An empty write succeeds rather than failing.
  EXPECT_EQ(m_port.write("", kWait), PortStatus::Ok);
}

TEST_F(Win32SerialPortTest, ReadsLinesUpToAndIncludingTheLineFeed) {
  struct Case {
    const char* name;
    std::vector<std::string> sent;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"plain", {"123 456\n"}, {"123 456\n"}},
      {"carriage return kept", {"1.5\r\n"}, {"1.5\r\n"}},
      {"two lines in one write", {"1\n2\r\n"}, {"1\n", "2\r\n"}},
      {"line in pieces", {"12", "3 4", "5\n"}, {"123 45\n"}},
      {"empty line", {"\n7\n"}, {"\n", "7\n"}},
  };
  for (const Case& c : cases) {
    // The player starts before the reads, so readLine must wait across the pieces. For example,
    // "12", "3 4" and "5\n" make one line, "123 45\n".
    std::thread player = sendInPieces(c.sent);
    for (const auto& expected : c.lines) {
      std::string line;
      EXPECT_EQ(m_port.readLine(line, kWait, 64), PortStatus::Ok) << c.name;
      EXPECT_EQ(line, expected) << c.name;
    }
    // The thread is joined before the count is checked, so every piece has been sent and any extra
    // byte would show.
    player.join();
    EXPECT_EQ(m_port.bytesAvailable(), 0u) << c.name;
  }
}

TEST_F(Win32SerialPortTest, ReadsTheReplyNumbersAsTheInstrumentSendsThem) {
  struct Case {
    const char* name;
    std::vector<std::string> sent;
    bool together;  // all sent before the read starts
    std::vector<double> numbers;
  };
  const Case cases[] = {
      {"absorbance with a carriage return", {"412\r\n"}, false, {412}},
      {"spectrum split across writes",
       {"2 -1 3", " 0 -2 ", "1 -3 2\n"},
       false,
       {2, -1, 3, 0, -2, 1, -3, 2}},
      {"an empty line is waited past", {"\r\n", "7.5e1 9\n"}, false, {75}},
      {"extra fields ignored", {"1.5 2.5 3.5\n"}, false, {1.5, 2.5}},
      {"the last of the waiting lines counts", {"1 2\n9 8\n"}, true, {9, 8}},
  };
  for (const Case& c : cases) {
    std::thread player;
    if (c.together) {
      std::string all;
      for (const auto& piece : c.sent) all += piece;
      device().send(all);
      // Both lines are buffered before the read starts, so readReplyNumbers finds "1 2\n" and "9
      // 8\n" together and must keep only the last.
      ASSERT_TRUE(waitForBytes(all.size())) << c.name;
    } else {
      player = sendInPieces(c.sent);
    }
    ExchangeError error;
    // The count asked for is the count expected: asking 2 of "1.5 2.5 3.5" gives 1.5 and 2.5.
    const auto numbers = instrument::readReplyNumbers(m_port, c.numbers.size(), &error, kWait);
    // In the "together" case the thread is default-constructed and not joinable; a joinable thread
    // that is destroyed would call std::terminate.
    if (player.joinable()) player.join();
    ASSERT_TRUE(numbers) << c.name << ": " << error.message;
    EXPECT_EQ(*numbers, c.numbers) << c.name;
    EXPECT_EQ(m_port.bytesAvailable(), 0u) << c.name;
  }
}

TEST_F(Win32SerialPortTest, BlancWaitsForTheFirstADroppingTheBytesBeforeIt) {
  ASSERT_TRUE(instrument::sendCommand(m_port, "blanc"));
  // Drains the command from the device's side before the reply is played.
  ASSERT_EQ(device().receive(5, kWait), "blanc");
  // The length is given explicitly because the literal starts with NUL. NUL, x, CR, LF, B and 7
  // must be dropped, A returned, and 9 left unread.
  std::thread player = sendInPieces({std::string("\0x\r\n", 4), "B7", "A", "9"});
  ExchangeError error;
  const auto byte = instrument::awaitByte(m_port, "A", &error, kWait);
  player.join();
  ASSERT_TRUE(byte) << error.message;
  EXPECT_EQ(*byte, 'A');
  // What follows stays for the next read.
  std::uint8_t next = 0;
  ASSERT_EQ(m_port.readByte(next, kWait), PortStatus::Ok);
  EXPECT_EQ(next, '9');
}

TEST_F(Win32SerialPortTest, ReadsTheModelByte) {
  device().send("\r\nB");
  // CR and LF are skipped and the first byte in the set "AB" is returned; a null error pointer is
  // accepted.
  const auto model = instrument::awaitByte(m_port, "AB", nullptr, kWait);
  ASSERT_TRUE(model);
  EXPECT_EQ(*model, 'B');
}

TEST_F(Win32SerialPortTest, FailsOnAByteFrom0x80UpWhereASingleByteIsAwaited) {
  for (const unsigned value : {0x80u, 0xC3u, 0xFFu}) {
    // The byte "x" is dropped, the high byte fails the wait, and "A" must stay unread for the next
    // read.
    device().send(std::string("x") + static_cast<char>(value) + "A");
    ExchangeError error;
    EXPECT_FALSE(instrument::awaitByte(m_port, "A", &error, kWait)) << value;
    EXPECT_EQ(error.status, PortStatus::Error) << value;
    char hex[8];
    // Formats the value as the message shows it, for example 0xC3.
    std::snprintf(hex, sizeof hex, "0x%02X", value);
    EXPECT_EQ(error.message, std::string("byte ") + hex + " is not ASCII");
    // The byte after it is still there.
    std::uint8_t next = 0;
    ASSERT_EQ(m_port.readByte(next, kWait), PortStatus::Ok);
    EXPECT_EQ(next, 'A');
  }
}

TEST_F(Win32SerialPortTest, RejectsALineLongerThanTheCap) {
  device().send("0123456789\n");
  std::string line;
  // "0123456789\n" is 11 bytes, one over the cap of 10.
  EXPECT_EQ(m_port.readLine(line, kWait, 10), PortStatus::Error);
  EXPECT_EQ(m_port.lastError(), "reply line too long");
  // A line that fits exactly, line feed included, is fine.
  device().plug();
  ASSERT_TRUE(m_port.open(kPort)) << m_port.lastError();
  // 9 digits plus the line feed make exactly 10 bytes.
  device().send("012345678\n");
  EXPECT_EQ(m_port.readLine(line, kWait, 10), PortStatus::Ok);
  EXPECT_EQ(line, "012345678\n");

  // The protocol's cap, over many reads of the driver.
  device().send(std::string(instrument::kMaxReplyLine + 100, '7'));
  ExchangeError error;
  EXPECT_FALSE(instrument::readReplyNumbers(m_port, 1, &error, kWait));
  EXPECT_EQ(error.status, PortStatus::Error);
  EXPECT_NE(error.message.find("reply line too long"), std::string::npos) << error.message;
}

TEST_F(Win32SerialPortTest, TimesOutWhenNothingComesAndLosesNoByte) {
  std::uint8_t byte = 0;
  EXPECT_EQ(m_port.readByte(byte, 30ms), PortStatus::Timeout);
  EXPECT_EQ(m_port.waitReadable(30ms), PortStatus::Timeout);
  EXPECT_EQ(m_port.lastError(), "timed out");

  std::string line;
  device().send("12 3");
  // The partial "12 3" times out, but the next readLine must still return it joined to "4\n".
  EXPECT_EQ(m_port.readLine(line, 100ms, 64), PortStatus::Timeout);
  device().send("4\n");
  ASSERT_EQ(m_port.readLine(line, kWait, 64), PortStatus::Ok);
  EXPECT_EQ(line, "12 34\n");
}

TEST_F(Win32SerialPortTest, TheReplyTimeLimitGivesATimeoutAndLosesNoByte) {
  ExchangeError error;
  EXPECT_FALSE(instrument::readReplyNumbers(m_port, 2, &error, 100ms));
  EXPECT_EQ(error.status, PortStatus::Timeout) << error.message;

  device().send("12 3");
  // A timeout after part of a reply keeps that part: the next call reads 12 and 34.
  EXPECT_FALSE(instrument::readReplyNumbers(m_port, 2, &error, 150ms));
  EXPECT_EQ(error.status, PortStatus::Timeout) << error.message;
  device().send("4\n");
  const auto numbers = instrument::readReplyNumbers(m_port, 2, &error, kWait);
  ASSERT_TRUE(numbers) << error.message;
  EXPECT_EQ(*numbers, (std::vector<double>{12, 34}));

  EXPECT_FALSE(instrument::awaitByte(m_port, "A", &error, 100ms));
  EXPECT_EQ(error.status, PortStatus::Timeout) << error.message;
  device().send("A");
  EXPECT_EQ(instrument::awaitByte(m_port, "A", &error, kWait), 'A') << error.message;
}

TEST_F(Win32SerialPortTest, CountsBufferedAndPendingBytes) {
  EXPECT_EQ(m_port.bytesAvailable(), 0u);
  device().send("abc\n");
  ASSERT_TRUE(waitForBytes(4));
  std::uint8_t byte = 0;
  ASSERT_EQ(m_port.readByte(byte, kWait), PortStatus::Ok);
  EXPECT_EQ(byte, 'a');
  // Four bytes were sent and one was read, so three remain counted.
  EXPECT_EQ(m_port.bytesAvailable(), 3u);
  // A zero wait returns Ok at once when input is already pending.
  EXPECT_EQ(m_port.waitReadable(0ms), PortStatus::Ok);
}

TEST_F(Win32SerialPortTest, InterruptFromAnotherThreadReleasesABlockedReadForGood) {
  // The interrupt comes from a second thread while the read below is blocked.
  std::thread stopper([&] {
    std::this_thread::sleep_for(100ms);
    m_port.interrupt();
  });
  std::uint8_t byte = 0;
  // Far longer than the interruption takes: a Timeout here means interrupt() did nothing.
  const auto status = m_port.readByte(byte, 10s);
  stopper.join();
  EXPECT_EQ(status, PortStatus::Interrupted);

  // Sticky, even with input waiting.
  device().send("A\n");
  std::string line;
  EXPECT_EQ(m_port.readByte(byte, kWait), PortStatus::Interrupted);
  EXPECT_EQ(m_port.readLine(line, kWait, 64), PortStatus::Interrupted);
  EXPECT_EQ(m_port.waitReadable(kWait), PortStatus::Interrupted);
  EXPECT_EQ(m_port.write("blanc", kWait), PortStatus::Interrupted);
  EXPECT_EQ(m_port.lastError(), "interrupted");
}

TEST_F(Win32SerialPortTest, InterruptReleasesAWriteTheDeviceDoesNotTake) {
  // The driver reads nothing meanwhile, so the pty fills up and the write blocks.
  const std::string flood(4 << 20, 'x');
  std::thread stopper([&] {
    std::this_thread::sleep_for(200ms);
    m_port.interrupt();
  });
  EXPECT_EQ(m_port.write(flood, 10s), PortStatus::Interrupted) << m_port.lastError();
  stopper.join();
}

TEST_F(Win32SerialPortTest, GivesUpAWriteTheDeviceDoesNotTakeWithinItsTimeLimit) {
  // The driver reads nothing meanwhile: once the pty's buffer is full, nothing more goes out.
  const std::string flood(4 << 20, 'x');
  EXPECT_EQ(m_port.write(flood, 300ms), PortStatus::Timeout) << m_port.lastError();
  EXPECT_EQ(m_port.lastError(), "write timed out");
  // A command to the full buffer fails the same way, within the protocol's own limit.
  ExchangeError error;
  // sendCommand takes its own limit, here 100 ms.
  EXPECT_FALSE(instrument::sendCommand(m_port, "blanc", &error, 100ms));
  EXPECT_EQ(error.status, PortStatus::Timeout) << error.message;
  // The port itself is still usable: a time limit is not a disconnection.
  device().send("A");
  std::uint8_t byte = 0;
  EXPECT_EQ(m_port.readByte(byte, kWait), PortStatus::Ok) << m_port.lastError();
  EXPECT_EQ(byte, 'A');
}

TEST_F(Win32SerialPortTest, ReportsTheDeviceGoingAwayAsDisconnectedForGood) {
  std::uint8_t byte = 0;
  std::string line;
  struct Call {
    const char* name;
    std::function<PortStatus(Win32SerialPort&)> run;
  };
  const Call calls[] = {
      {"readByte", [&](Win32SerialPort& port) { return port.readByte(byte, kWait); }},
      {"readLine", [&](Win32SerialPort& port) { return port.readLine(line, kWait, 64); }},
      {"waitReadable", [&](Win32SerialPort& port) { return port.waitReadable(kWait); }},
      {"write", [&](Win32SerialPort& port) { return port.write("spectre", kWait); }},
  };
  // Whichever call comes first sees it, and every later one too.
  for (const Call& first : calls) {
    device().plug();
    ASSERT_TRUE(m_port.open(kPort)) << m_port.lastError();
    // The device goes away after the open succeeds and before any call, so the first call of each
    // kind meets a vanished device.
    device().unplug();
    EXPECT_EQ(first.run(m_port), PortStatus::Disconnected)
        << first.name << ": " << m_port.lastError();
    for (const Call& later : calls) {
      // Every call, including the one that ran first, must keep reporting Disconnected.
      EXPECT_EQ(later.run(m_port), PortStatus::Disconnected)
          << first.name << ", then " << later.name;
    }
    EXPECT_FALSE(m_port.lastError().empty());
    ExchangeError error;
    // The protocol layer passes the port's status through in error.status.
    EXPECT_FALSE(instrument::readReplyNumbers(m_port, 1, &error, kWait));
    EXPECT_EQ(error.status, PortStatus::Disconnected) << first.name;
  }
}

TEST_F(Win32SerialPortTest, ReleasesABlockedReadOrWriteWhenTheDeviceGoesAway) {
  std::uint8_t byte = 0;
  // The driver reads nothing meanwhile, so the pty fills up and the write blocks.
  const std::string flood(4 << 20, 'x');
  struct Call {
    const char* name;
    std::function<PortStatus()> run;
  };
  const Call calls[] = {
      {"read", [&] { return m_port.readByte(byte, 10s); }},
      {"write", [&] { return m_port.write(flood, 10s); }},
  };
  for (const Call& call : calls) {
    device().plug();
    ASSERT_TRUE(m_port.open(kPort)) << m_port.lastError();
    // The unplug runs 200 ms later on another thread, while the call is already blocked.
    std::thread unplug([] {
      std::this_thread::sleep_for(200ms);
      device().unplug();
    });
    EXPECT_EQ(call.run(), PortStatus::Disconnected) << call.name << ": " << m_port.lastError();
    unplug.join();
  }
}

TEST_F(Win32SerialPortTest, ReopeningClearsTheDisconnection) {
  // Unplugs the device that SetUp plugged, leaving the open port disconnected.
  device().unplug();
  std::uint8_t byte = 0;
  ASSERT_EQ(m_port.readByte(byte, kWait), PortStatus::Disconnected);

  device().plug();
  // A fresh plug and open must clear the disconnection, so the next read succeeds.
  ASSERT_TRUE(m_port.open(kPort)) << m_port.lastError();
  device().send("B");
  ASSERT_EQ(m_port.readByte(byte, kWait), PortStatus::Ok) << m_port.lastError();
  EXPECT_EQ(byte, 'B');
  // After close, isOpen must report false.
  m_port.close();
  EXPECT_FALSE(m_port.isOpen());
}

}  // namespace
}  // namespace ocrelis::platform
