/*
 * Drives PosixSerialPort against a pseudo-terminal, with the test acting as the device on the
 * master side. The tests check the raw 9600 8N1 settings, exclusive opening, byte-exact transfer
 * and line reading with a length limit. They also check timeouts that keep partial input, and
 * which outcome each call reports. An interrupt from another thread and a closed master both leave
 * the port in a lasting state until it is reopened. The fixture opens the slave in SetUp, so each
 * TEST_F starts with an open port and an idle master.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "platform/PosixSerialPort.h"
#include "support/PseudoTerminal.h"
#include "support/WaitUntil.h"

namespace ocrelis::platform {
namespace {

using namespace std::chrono_literals;
using test::PseudoTerminal;

// One hour is far beyond any test's run time, so a call with this limit can end only through an
// interrupt or a disconnection.
constexpr auto kLong = std::chrono::milliseconds(std::chrono::hours(1));

class PosixSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_pty.ok()) << "no pseudo-terminal available";
    ASSERT_TRUE(m_port.open(m_pty.slavePath())) << m_port.lastError();
  }

  // Waits until the driver holds `count` bytes (pty input arrives through a work queue).
  bool waitForBytes(std::size_t count) {
    // Polls for up to two seconds and returns false if the count is never reached.
    return test::waitUntil([&] { return m_port.bytesAvailable() >= count; }, 2s);
  }

  PseudoTerminal m_pty;
  PosixSerialPort m_port;
};

TEST_F(PosixSerialPortTest, OpensTheDeviceRawAt9600With8N1AndNoFlowControl) {
  termios tio{};
  // On Linux the master reports the settings of its slave.
  ASSERT_EQ(::tcgetattr(m_pty.masterFd(), &tio), 0);
  EXPECT_EQ(::cfgetispeed(&tio), B9600);
  EXPECT_EQ(::cfgetospeed(&tio), B9600);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // No parity, one stop bit and no RTS/CTS, while CLOCAL and CREAD keep the receiver on regardless
  // of modem lines.
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  // Raw input: no line editing, echo, signal characters or extended processing. Without this,
  // bytes such as 0x03 or '\r' would not reach readByte unchanged.
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  // Any software flow control, CR/NL translation or stripping of the eighth bit would also break
  // the 256-value round trip below.
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_TRUE(m_port.isOpen());
}

// Opens `path` in a child process running as an unprivileged user (root is not bound by
// TIOCEXCL); returns 0 on success, or the errno of the failure.
int openAsAnotherUser(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Run as root, the child drops to uid and gid 65534 first, because root bypasses TIOCEXCL.
    // Exit code 100 marks a failed drop.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ::_exit(fd >= 0 ? 0 : errno);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Returns -1 if the child did not exit normally, for example after being killed by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PosixSerialPortTest, RefusesASecondOpenOfTheSameDevice) {
  // Mode 0666 rules out a permission failure, so EBUSY can come only from the port's exclusive
  // hold.
  ASSERT_EQ(::chmod(m_pty.slavePath().c_str(), 0666), 0);
  EXPECT_EQ(openAsAnotherUser(m_pty.slavePath()), EBUSY);
  // A second open from this process is checked only when not running as root, since root is not
  // refused.
  if (::geteuid() != 0) {
    PosixSerialPort second;
    EXPECT_FALSE(second.open(m_pty.slavePath()));
    EXPECT_NE(second.lastError().find(m_pty.slavePath()), std::string::npos);
  }
  // Once closed, the device is free again.
  m_port.close();
  EXPECT_EQ(openAsAnotherUser(m_pty.slavePath()), 0);
}

TEST(PosixSerialPortOpen, FailsOnAMissingDeviceOrANonTerminalAndNamesIt) {
  // The first path does not exist. The second exists but is not a terminal, so opening must still
  // fail and name the device.
  for (const std::string device : {"/dev/ocrelis-no-such-port", "/dev/null"}) {
    PosixSerialPort port;
    EXPECT_FALSE(port.open(device)) << device;
    EXPECT_FALSE(port.isOpen()) << device;
    EXPECT_NE(port.lastError().find(device), std::string::npos) << port.lastError();
    std::uint8_t byte = 0;
    // Reading from a port that was never opened reports Error and overwrites the earlier open
    // error with "port not open".
    EXPECT_EQ(port.readByte(byte, 10ms), PortStatus::Error) << device;
    EXPECT_EQ(port.lastError(), "port not open");
  }
}

// Sends all 256 byte values, 0 to 255, through the master and back, which only raw mode lets
// through untouched.
TEST_F(PosixSerialPortTest, PassesEveryByteValueUnchangedInBothDirections) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));

  m_pty.send(all);
  std::string got;
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::uint8_t byte = 0;
    ASSERT_EQ(m_port.readByte(byte, 2s), PortStatus::Ok) << "byte " << i;
    got.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(got, all);

  ASSERT_EQ(m_port.write(all, 2s), PortStatus::Ok);
  EXPECT_EQ(m_pty.receive(all.size(), 2s), all);
}

TEST_F(PosixSerialPortTest, WriteSendsTheCommandBytesExactly) {
  ASSERT_EQ(m_port.write("absorbance", 2s), PortStatus::Ok);
  EXPECT_EQ(m_pty.receive(10, 2s), "absorbance");
  // An empty write sends nothing and still reports Ok.
  EXPECT_EQ(m_port.write("", 2s), PortStatus::Ok);
}

// A thread feeds the pieces with 5 ms gaps. For example, "12", "3 4" and "5\n" must come out as
// one line, "123 45\n", while "\r" is kept and an empty line is returned as "\n".
TEST_F(PosixSerialPortTest, ReadsLinesUpToAndIncludingTheLineFeed) {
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
    std::thread device([&] {
      for (const auto& piece : c.sent) {
        m_pty.send(piece);
        std::this_thread::sleep_for(5ms);
      }
    });
    for (const auto& expected : c.lines) {
      std::string line;
      ASSERT_EQ(m_port.readLine(line, 2s, 64), PortStatus::Ok) << c.name;
      EXPECT_EQ(line, expected) << c.name;
    }
    device.join();
    // After the last expected line, nothing may remain buffered, so no case leaks bytes into the
    // next one.
    EXPECT_EQ(m_port.bytesAvailable(), 0u) << c.name;
  }
}

// The limit counts the line feed. An 11-byte line against a limit of 10 is an Error, while the
// 10-byte "012345678\n" is accepted on a fresh pty and port.
TEST_F(PosixSerialPortTest, RejectsALineLongerThanTheLimit) {
  m_pty.send("0123456789\n");
  std::string line;
  EXPECT_EQ(m_port.readLine(line, 2s, 10), PortStatus::Error);
  EXPECT_EQ(m_port.lastError(), "reply line too long");

  // A line that fits exactly, line feed included, is fine.
  PseudoTerminal pty;
  PosixSerialPort port;
  ASSERT_TRUE(port.open(pty.slavePath()));
  pty.send("012345678\n");
  EXPECT_EQ(port.readLine(line, 2s, 10), PortStatus::Ok);
  EXPECT_EQ(line, "012345678\n");
}

// A timeout keeps the partial "12 3" buffered, and the next call completes it into "12 34\n".
TEST_F(PosixSerialPortTest, TimesOutWhenNothingComesAndLosesNoPartialLine) {
  std::uint8_t byte = 0;
  EXPECT_EQ(m_port.readByte(byte, 30ms), PortStatus::Timeout);
  EXPECT_EQ(m_port.waitReadable(30ms), PortStatus::Timeout);
  EXPECT_EQ(m_port.lastError(), "timed out");

  std::string line;
  m_pty.send("12 3");
  EXPECT_EQ(m_port.readLine(line, 50ms, 64), PortStatus::Timeout);
  m_pty.send("4\n");
  ASSERT_EQ(m_port.readLine(line, 2s, 64), PortStatus::Ok);
  EXPECT_EQ(line, "12 34\n");
}

// bytesAvailable counts both the port's own buffer and what the driver still holds. After "abc\n"
// and one byte read, 3 remain, and a zero wait reports Ok because data is already there.
TEST_F(PosixSerialPortTest, CountsBufferedAndPendingBytes) {
  EXPECT_EQ(m_port.bytesAvailable(), 0u);
  m_pty.send("abc\n");
  ASSERT_TRUE(waitForBytes(4));
  std::uint8_t byte = 0;
  ASSERT_EQ(m_port.readByte(byte, 1s), PortStatus::Ok);
  EXPECT_EQ(byte, 'a');
  EXPECT_EQ(m_port.bytesAvailable(), 3u);
  EXPECT_EQ(m_port.waitReadable(0ms), PortStatus::Ok);
}

// The interrupt comes 50 ms into a read with an hour's limit. It then stays in effect for every
// kind of call, even with "A\n" waiting to be read.
TEST_F(PosixSerialPortTest, InterruptFromAnotherThreadReleasesABlockedReadForGood) {
  std::thread stopper([&] {
    std::this_thread::sleep_for(50ms);
    m_port.interrupt();
  });
  std::uint8_t byte = 0;
  const auto status = m_port.readByte(byte, kLong);
  stopper.join();
  EXPECT_EQ(status, PortStatus::Interrupted);

  // Sticky, even with input waiting.
  m_pty.send("A\n");
  std::string line;
  EXPECT_EQ(m_port.readByte(byte, kLong), PortStatus::Interrupted);
  EXPECT_EQ(m_port.readLine(line, kLong, 64), PortStatus::Interrupted);
  EXPECT_EQ(m_port.waitReadable(kLong), PortStatus::Interrupted);
  EXPECT_EQ(m_port.write("blanc", 2s), PortStatus::Interrupted);
  EXPECT_EQ(m_port.lastError(), "interrupted");
}

TEST_F(PosixSerialPortTest, InterruptReleasesAWriteTheDeviceDoesNotTake) {
  // The master never reads, so the pty fills up and the write blocks.
  const std::string flood(4 << 20, 'x');
  std::thread stopper([&] {
    std::this_thread::sleep_for(100ms);
    m_port.interrupt();
  });
  EXPECT_EQ(m_port.write(flood, kLong), PortStatus::Interrupted);
  stopper.join();
}

TEST_F(PosixSerialPortTest, GivesUpAWriteTheDeviceDoesNotTakeWithinItsTimeLimit) {
  // The master never reads: once the pty's buffer is full, nothing more goes out.
  const std::string flood(4 << 20, 'x');
  const auto start = std::chrono::steady_clock::now();
  // The write must last at least its 200 ms limit and end well before 5 s. A later 5-byte write to
  // the already full buffer also times out.
  EXPECT_EQ(m_port.write(flood, 200ms), PortStatus::Timeout);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 200ms);
  EXPECT_LT(took, 5s);
  EXPECT_EQ(m_port.lastError(), "write timed out");
  // A short command to the full buffer times out the same way.
  EXPECT_EQ(m_port.write("blanc", 50ms), PortStatus::Timeout);
}

// Once the master is closed, every read, line read and write reports Disconnected, and keeps doing
// so on repeated calls.
TEST_F(PosixSerialPortTest, ReportsAClosedMasterAsDisconnectedForGood) {
  m_pty.closeMaster();
  std::uint8_t byte = 0;
  EXPECT_EQ(m_port.readByte(byte, 2s), PortStatus::Disconnected);
  EXPECT_EQ(m_port.readByte(byte, 2s), PortStatus::Disconnected);
  std::string line;
  EXPECT_EQ(m_port.readLine(line, 2s, 64), PortStatus::Disconnected);
  EXPECT_EQ(m_port.write("spectre", 2s), PortStatus::Disconnected);
  EXPECT_FALSE(m_port.lastError().empty());
}

// A read blocked with the hour-long limit is released by the master closing 50 ms in.
TEST_F(PosixSerialPortTest, ReleasesABlockedReadWhenTheMasterCloses) {
  std::thread unplug([&] {
    std::this_thread::sleep_for(50ms);
    m_pty.closeMaster();
  });
  std::uint8_t byte = 0;
  EXPECT_EQ(m_port.readByte(byte, kLong), PortStatus::Disconnected);
  unplug.join();
}

// Opening a new pty on the same object clears the disconnection, so the next byte read succeeds.
TEST_F(PosixSerialPortTest, ReopeningClearsTheDisconnection) {
  m_pty.closeMaster();
  std::uint8_t byte = 0;
  ASSERT_EQ(m_port.readByte(byte, 2s), PortStatus::Disconnected);

  PseudoTerminal pty;
  ASSERT_TRUE(m_port.open(pty.slavePath())) << m_port.lastError();
  pty.send("B");
  ASSERT_EQ(m_port.readByte(byte, 2s), PortStatus::Ok);
  EXPECT_EQ(byte, 'B');
  m_port.close();
  EXPECT_FALSE(m_port.isOpen());
}

}  // namespace
}  // namespace ocrelis::platform
