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

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

// Reads from fd until `done` holds for what was read, EOF, an error or the patience runs out.
template <typename Done>
std::string readUntil(int fd, Done done, bool* hungUp = nullptr) {
  std::string text;
  const auto deadline = Clock::now() + kPatience;
  while (!done(text) && Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) {
      if (hungUp != nullptr) *hungUp = true;
      break;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

bool hasLine(const std::string& text) { return text.find('\n') != std::string::npos; }

class Tool {
 public:
  explicit Tool(std::vector<std::string> args) {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), OCRELIS_VIRTUAL_INSTRUMENT);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    m_spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
  }

  ~Tool() {
    if (m_spawned) {
      command("quit");
      int status = 0;
      const auto deadline = Clock::now() + kPatience;
      while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
          ::kill(m_pid, SIGKILL);
          ::waitpid(m_pid, &status, 0);
          break;
        }
        ::usleep(10000);
      }
    }
    ::close(m_stdin);
    ::close(m_stdout);
  }

  bool spawned() const { return m_spawned; }
  std::string devicePath() {
    const std::string text = readUntil(m_stdout, hasLine);
    const auto end = text.find('\n');
    if (end == std::string::npos) return text;
    m_log = text.substr(end + 1);
    return text.substr(0, end);
  }
  // Waits until the tool has logged `text` on its standard output.
  bool logged(const std::string& text) {
    m_log += readUntil(m_stdout, [&](const std::string& t) {
      return (m_log + t).find(text) != std::string::npos;
    });
    return m_log.find(text) != std::string::npos;
  }
  void command(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(m_stdin, text.data(), text.size()) < 0) ADD_FAILURE() << "cannot write to the tool";
  }

 private:
  pid_t m_pid = -1;
  bool m_spawned = false;
  int m_stdin = -1;
  int m_stdout = -1;
  std::string m_log;
};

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
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

std::vector<long> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<long> result;
  for (long value; in >> value;) result.push_back(value);
  return result;
}

struct ToolCase {
  const char* model;
  std::size_t channels;
};

class VirtualInstrumentTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(VirtualInstrumentTool, AnswersASpectrumWithOneNumberPerChannel) {
  Tool tool({"--fast", "--seed", "5", "--model", GetParam().model});
  ASSERT_TRUE(tool.spawned());
  const std::string path = tool.devicePath();
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  const int fd = openRaw(path);
  ASSERT_GE(fd, 0) << std::strerror(errno);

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

  tool.command("byte FF");
  EXPECT_EQ(readUntil(fd, [](const std::string& t) { return !t.empty(); }), "\xFF");

  tool.command("garbage");
  send(fd, "absorbance");
  EXPECT_EQ(readUntil(fd, hasLine), "ovf\r\n");

  tool.command("unplug");
  bool hungUp = false;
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
  EXPECT_FALSE(ocrelis::instrument::readReplyNumbers(port, 1, &error).has_value());
  EXPECT_EQ(error.status, PortStatus::Disconnected) << error.message;
}

}  // namespace
