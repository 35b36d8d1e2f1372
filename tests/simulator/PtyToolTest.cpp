// Runs the ocrelis-virtual-instrument tool and talks to it over its pseudo-terminal with
// plain POSIX calls, as the application's serial backend does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/Protocol.h"
#include "platform/PosixSerialPort.h"
#include "simulator/VirtualInstrumentTool.h"

namespace {

using ocrelis::test::Clock;
using ocrelis::test::hasLine;
using ocrelis::test::kPatience;
using ocrelis::test::readUntil;
using Tool = ocrelis::test::VirtualInstrumentTool;

// Opens read-write and non-blocking without taking the terminal as controlling terminal, so
// waiting is left to readUntil's poll loop; cfmakeraw turns off echo, canonical line handling and
// character translation, so bytes such as 0xFF and "\r\n" arrive unchanged. A negative fd is
// returned as is, for the caller to report errno.
int openRaw(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fd;
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

void send(int fd, const std::string& text) {
  // ASSERT_EQ inside a void helper only leaves the helper on a short write; the calling test goes
  // on.
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Reads whitespace-separated integers, stopping at the first token that is not a number: "12 34 x
// 5" gives {12, 34}; the trailing "\r\n" is whitespace and is skipped.
std::vector<long> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<long> result;
  for (long value; in >> value;) result.push_back(value);
  return result;
}

// One parameter set: the model byte the tool announces and how many numbers its spectrum reply
// holds.
struct ToolCase {
  const char* model;
  std::size_t channels;
};

class VirtualInstrumentTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(VirtualInstrumentTool, AnswersASpectrumWithOneNumberPerChannel) {
  Tool tool({"--fast", "--seed", "5", "--model", GetParam().model});
  ASSERT_TRUE(tool.spawned());
  const std::string path = tool.devicePath();
  // rfind with position 0 only matches at the start, so this checks that the path begins with
  // "/dev/".
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  const int fd = openRaw(path);
  ASSERT_GE(fd, 0) << std::strerror(errno);

  // The first chunk read must be exactly the model string, so nothing else may arrive before the
  // first command.
  EXPECT_EQ(readUntil(fd, [](const std::string& t) { return !t.empty(); }), GetParam().model);
  send(fd, "spectre");
  const std::string line = readUntil(fd, hasLine);
  EXPECT_EQ(numbers(line).size(), GetParam().channels) << line;
  ASSERT_GE(line.size(), 2u);
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(BothModels, VirtualInstrumentTool,
                         ::testing::Values(ToolCase{"A", 8}, ToolCase{"B", 6}),
                         [](const ::testing::TestParamInfo<ToolCase>& param) {
                           // Test names become ModelA and ModelB.
                           return std::string("Model") + param.param.model;
                         });

TEST(VirtualInstrumentToolBench, ReopeningResetsAndUnplugHangsUp) {
  Tool tool({"--fast", "--seed", "5"});
  ASSERT_TRUE(tool.spawned());
  const std::string path = tool.devicePath();
  int fd = openRaw(path);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(readUntil(fd, [](const std::string& t) { return !t.empty(); }), "A");
  send(fd, "blanc");
  EXPECT_EQ(readUntil(fd, [](const std::string& t) { return !t.empty(); }), "A");

  // A second open is the board's reset: the model byte comes again.
  ::close(fd);
  fd = openRaw(path);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(readUntil(fd, [](const std::string& t) { return !t.empty(); }), "A");

  // Commands on the tool's standard input act on the bench; here the test expects the raw byte
  // 0xFF on the terminal.
  tool.command("byte FF");
  EXPECT_EQ(readUntil(fd, [](const std::string& t) { return !t.empty(); }), "\xFF");

  tool.command("garbage");
  send(fd, "absorbance");
  // After the bench line "garbage", the absorbance request is expected to answer the line
  // "ovf\r\n".
  EXPECT_EQ(readUntil(fd, hasLine), "ovf\r\n");

  tool.command("unplug");
  bool hungUp = false;
  // The predicate never holds, so only end of file or a read error (which sets hungUp) or the
  // patience running out ends this read; hungUp tells the first two apart from the third.
  readUntil(
      fd, [](const std::string&) { return false; }, &hungUp);
  EXPECT_TRUE(hungUp);
  ::close(fd);
}

TEST(VirtualInstrumentToolBench, ServesTheApplicationsSerialBackendUntilUnplugged) {
  using ocrelis::platform::PortStatus;
  Tool tool({"--fast", "--seed", "8", "--model", "B"});
  ASSERT_TRUE(tool.spawned());
  ocrelis::platform::PosixSerialPort port;
  ASSERT_TRUE(port.open(tool.devicePath())) << port.lastError();
  // awaitByte is given the bytes it accepts: either model here, only the blank acknowledgement
  // below.
  EXPECT_EQ(ocrelis::instrument::awaitByte(port, "AB"), 'B');
  ASSERT_TRUE(ocrelis::instrument::sendCommand(port, "blanc"));
  EXPECT_EQ(ocrelis::instrument::awaitByte(port, "A"), 'A');
  tool.command("cuve 7");
  // The bench line and the command travel apart: wait for the tool to have taken the line.
  ASSERT_TRUE(tool.logged("ok cuve 7"));
  ASSERT_TRUE(ocrelis::instrument::sendCommand(port, "spectre"));
  const auto spectrum = ocrelis::instrument::readReplyNumbers(port, 6);
  ASSERT_TRUE(spectrum.has_value());
  EXPECT_GT(spectrum->back(), 300.0);  // blue dye, 650 nm

  tool.command("unplug");
  ocrelis::instrument::ExchangeError error;
  // After the unplug, a reply read must fail and report the link as Disconnected.
  EXPECT_FALSE(ocrelis::instrument::readReplyNumbers(port, 1, &error).has_value());
  EXPECT_EQ(error.status, PortStatus::Disconnected) << error.message;
}

}  // namespace
