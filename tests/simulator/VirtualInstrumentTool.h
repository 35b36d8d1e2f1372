/*
 * Test helpers for driving the ocrelis-virtual-instrument tool as a child process. readUntil polls
 * a descriptor in 100 ms slices until a predicate holds on the accumulated text, the descriptor
 * ends or kPatience runs out. VirtualInstrumentTool spawns the tool with pipes on its standard
 * input and output; devicePath reads the first output line and keeps whatever followed it as the
 * start of the log, logged waits for a text in that log, and command writes one bench line.
 * devicePath must come first, because it replaces the log. The destructor asks the tool to quit
 * and reaps it, killing it if it outlasts kPatience.
 */
#pragma once

// Runs the ocrelis-virtual-instrument tool (its path in OCRELIS_VIRTUAL_INSTRUMENT) with pipes
// on its standard input and output, for tests that talk to it over its pseudo-terminal.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

// The test's own environment is passed on to the spawned tool.
extern char** environ;

namespace ocrelis::test {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

// Reads from fd until `done` holds for what was read, EOF, an error or the patience runs out.
template <typename Done>
inline std::string readUntil(int fd, Done done, bool* hungUp = nullptr) {
  std::string text;
  const auto deadline = Clock::now() + kPatience;
  while (!done(text) && Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // A timeout or poll error just retries, so the deadline is checked at least every 100 ms.
    if (::poll(&p, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // Zero (end of file) and negative (error) are both reported as a hang-up.
    if (n <= 0) {
      if (hungUp != nullptr) *hungUp = true;
      break;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

inline bool hasLine(const std::string& text) { return text.find('\n') != std::string::npos; }

class VirtualInstrumentTool {
 public:
  explicit VirtualInstrumentTool(std::vector<std::string> args) {
    int in[2];
    int out[2];
    // On a pipe failure the object stays unspawned, with both descriptors at -1.
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child must not keep the parent's ends of the pipes open.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // argv[0] is the tool path fixed at build time; the tool arguments follow it.
    args.insert(args.begin(), OCRELIS_VIRTUAL_INSTRUMENT);
    std::vector<char*> argv;
    // The char pointers point into args, which lives until posix_spawn has returned.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    m_spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The parent keeps the write end of the tool's input and the read end of its output.
    m_stdin = in[1];
    m_stdout = out[0];
  }

  ~VirtualInstrumentTool() {
    if (m_spawned) {
      // Sends quit and then polls waitpid every 10 ms; after kPatience the tool is killed and
      // reaped with a blocking wait.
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
  pid_t pid() const { return m_pid; }
  std::string devicePath() {
    const std::string text = readUntil(m_stdout, hasLine);
    const auto end = text.find('\n');
    if (end == std::string::npos) return text;
    // Output that came in the same reads after the first line is kept so that logged() can still
    // find it.
    m_log = text.substr(end + 1);
    return text.substr(0, end);
  }
  // Waits until the tool has logged `text` on its standard output.
  bool logged(const std::string& text) {
    // The predicate searches the log plus the new text, so a match spanning the two, or one
    // already in the log, is found.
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

}  // namespace ocrelis::test
