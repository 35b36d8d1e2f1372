#include "PtyInstrumentServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <utility>

#include "simulator/CuvetteContent.h"
#include "simulator/SolutionCatalog.h"

namespace ocrelis::tools {

namespace {

using simulator::CuvetteContent;

// Without inotify the hang-up state tells whether the slave is open. While it is closed the
// master reports POLLHUP at once on every poll, so it is looked at on a timer instead; 50 ms
// is far below the board's one-second boot.
constexpr int kClosedSlaveCheckMs = 50;
// How soon bytes the pty could not take are offered again.
constexpr std::chrono::milliseconds kFullLineRetry{10};
// The longest line the bench command "long" sends.
constexpr unsigned long kLongestLine = 10'000'000;

bool parseContent(const std::string& word, CuvetteContent& content) {
  if (word == "blanc") {
    content = CuvetteContent::solvent();
  } else if (word == "X" || word == "x") {
    content = CuvetteContent::unknown();
  } else if (word == "melange") {
    content = CuvetteContent::reactingMixture();
  } else if (word == "vide") {
    content = CuvetteContent::empty();
  } else if (word.size() == 1 && word[0] >= '1' && word[0] <= '7') {
    content = CuvetteContent::standardNumber(word[0] - '0');
  } else {
    return false;
  }
  return true;
}

}  // namespace

PtyInstrumentServer::PtyInstrumentServer(simulator::Firmware firmware, std::ostream& log)
    : m_firmware(std::move(firmware)), m_log(log) {}

PtyInstrumentServer::~PtyInstrumentServer() { unplug(); }

bool PtyInstrumentServer::start(std::string& error) {
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  const char* name = ::ptsname(m_master);
  if (name == nullptr) {
    error = "cannot name the pseudo-terminal";
    return false;
  }
  m_devicePath = name;
  // Raw 8N1 at 9600 on the slave side, so that no byte is echoed, translated or held for a
  // line. The settings outlive this descriptor; the application sets them again anyway.
  const int slave = ::open(name, O_RDWR | O_NOCTTY);
  if (slave < 0) {
    error = std::string("cannot open ") + name + ": " + std::strerror(errno);
    return false;
  }
  termios tio{};
  if (::tcgetattr(slave, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(slave, TCSANOW, &tio);
  }
#if defined(__linux__)
  // Opens and closes of the slave, each one reported, even a close followed at once by an
  // open, which the hang-up state alone would miss.
  m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_watch >= 0 && ::inotify_add_watch(m_watch, name, IN_OPEN | IN_CLOSE) < 0) {
    ::close(m_watch);
    m_watch = -1;
  }
#endif
  if (m_watch >= 0) {
    // Kept open (it was opened before the watch, so it is not counted): the application's
    // TIOCEXCL outlives its close on a pty, and only a descriptor of the slave can clear it.
    m_keeper = slave;
  } else {
    ::close(slave);
  }
  // A full buffer (an application that stopped reading) must not block the server.
  ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
  return true;
}

int PtyInstrumentServer::run() {
  for (;;) {
    auto now = Clock::now();
    pollfd fds[3] = {{m_stdinOpen ? STDIN_FILENO : -1, POLLIN, 0},
                     {m_slaveOpen ? m_master : -1, POLLIN, 0},
                     {m_master >= 0 ? m_watch : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 3, pollTimeout(now));
    if (ready < 0 && errno != EINTR) {
      m_log << "erreur : poll: " << std::strerror(errno) << std::endl;
      return 1;
    }
    now = Clock::now();
    // Bench lines first: a line typed before a command reaches the firmware before it.
    if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
      readStdin();
      std::string::size_type end;
      while ((end = m_stdinBuffer.find('\n')) != std::string::npos) {
        std::string line = m_stdinBuffer.substr(0, end);
        m_stdinBuffer.erase(0, end + 1);
        if (!handleCommand(line, Clock::now())) return 0;
      }
    }
    if (m_watch >= 0) {
      if ((fds[2].revents & POLLIN) != 0) readOpenEvents(now);
    } else {
      watchSlave(now);
    }
    if (m_slaveOpen && (fds[1].revents & POLLIN) != 0) readMaster(now);
    sendDue(Clock::now());
  }
}

bool PtyInstrumentServer::masterHungUp() const {
  if (m_master < 0) return false;
  pollfd fd{m_master, 0, 0};
  return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLHUP) != 0;
}

void PtyInstrumentServer::watchSlave(Clock::time_point now) {
  if (m_master < 0) return;
  const bool hungUp = masterHungUp();
  if (!m_slaveOpen && !hungUp) {
    slaveOpened(now);
  } else if (m_slaveOpen && hungUp) {
    slaveClosed();
  }
}

void PtyInstrumentServer::readOpenEvents(Clock::time_point now) {
#if defined(__linux__)
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(m_watch, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if ((event->mask & IN_OPEN) != 0 && ++m_slaveDescriptors == 1) slaveOpened(now);
      if ((event->mask & IN_CLOSE) != 0 && m_slaveDescriptors > 0 && --m_slaveDescriptors == 0) {
        slaveClosed();
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
#else
  (void)now;
#endif
}

void PtyInstrumentServer::slaveOpened(Clock::time_point now) {
  m_slaveOpen = true;
  m_pending.clear();
  schedule(m_firmware.reset(now));
  m_log << "port ouvert" << std::endl;
}

void PtyInstrumentServer::slaveClosed() {
  m_slaveOpen = false;
  // What the closed side never read would reach the next one as a stale reply.
  m_pending.clear();
  ::tcflush(m_master, TCOFLUSH);
  if (m_keeper >= 0) {
    ::tcflush(m_keeper, TCIFLUSH);
    // Without this a user other than root could not open the port again (EBUSY).
    ::ioctl(m_keeper, TIOCNXCL);
  }
  m_log << "port fermé" << std::endl;
}

void PtyInstrumentServer::readMaster(Clock::time_point now) {
  char chunk[256];
  const ssize_t n = ::read(m_master, chunk, sizeof chunk);
  if (n > 0)
    schedule(m_firmware.receive(std::string_view(chunk, static_cast<std::size_t>(n)), now));
}

void PtyInstrumentServer::readStdin() {
  char chunk[256];
  const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
  if (n > 0) {
    m_stdinBuffer.append(chunk, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // No more bench commands: go on serving until a signal ends the process.
    m_stdinOpen = false;
    if (!m_stdinBuffer.empty()) m_stdinBuffer += '\n';
  }
}

bool PtyInstrumentServer::handleCommand(const std::string& line, Clock::time_point now) {
  std::istringstream in(line);
  std::string verb;
  std::string argument;
  in >> verb >> argument;
  auto& photometer = m_firmware.photometer();
  if (verb.empty()) return true;
  if (verb == "quit") {
    m_log << "ok quit" << std::endl;
    return false;
  }
  if (verb == "cuve") {
    CuvetteContent content;
    if (!parseContent(argument, content)) {
      m_log << "erreur : cuve blanc|1..7|X|melange|vide" << std::endl;
      return true;
    }
    photometer.setContent(content);
  } else if (verb == "solution") {
    const auto* solution = simulator::findSolution(argument);
    if (solution == nullptr) {
      m_log << "erreur : solution bleu|permanganate|jaune|cristal" << std::endl;
      return true;
    }
    photometer.setSolution(*solution);
  } else if (verb == "unplug") {
    unplug();
  } else if (verb == "reset" || verb == "open") {
    if (m_slaveOpen) {
      m_pending.clear();
      schedule(m_firmware.reset(now));
    }
  } else if (verb == "byte") {
    char* end = nullptr;
    const unsigned long value = std::strtoul(argument.c_str(), &end, 16);
    if (argument.empty() || *end != '\0' || value > 0xFF) {
      m_log << "erreur : byte XX (hexadecimal)" << std::endl;
      return true;
    }
    schedule({{now, std::string(1, static_cast<char>(value))}});
  } else if (verb == "long") {
    char* end = nullptr;
    const unsigned long length = std::strtoul(argument.c_str(), &end, 10);
    if (argument.empty() || *end != '\0' || length == 0 || length > kLongestLine) {
      m_log << "erreur : long N (octets, au plus " << kLongestLine << ")" << std::endl;
      return true;
    }
    // Digits and blanks, never a line feed: a babbling device.
    std::string babble(length, '7');
    for (std::size_t i = 8; i < babble.size(); i += 9) babble[i] = ' ';
    schedule({{now, std::move(babble)}});
  } else if (verb == "garbage") {
    m_firmware.corruptNextReply();
  } else if (verb == "short") {
    m_firmware.shortenNextSpectrum();
  } else if (verb == "silence") {
    m_firmware.dropNextReply();
  } else {
    m_log << "erreur : commande inconnue : " << verb << std::endl;
    return true;
  }
  m_log << "ok " << line << std::endl;
  return true;
}

void PtyInstrumentServer::schedule(std::vector<simulator::Firmware::Output> outputs) {
  for (auto& output : outputs) {
    const auto at =
        std::upper_bound(m_pending.begin(), m_pending.end(), output.due,
                         [](Clock::time_point due, const auto& other) { return due < other.due; });
    m_pending.insert(at, std::move(output));
  }
}

void PtyInstrumentServer::sendDue(Clock::time_point now) {
  while (!m_pending.empty() && m_pending.front().due <= now) {
    const std::string bytes = std::move(m_pending.front().bytes);
    m_pending.pop_front();
    // Nobody listens with the slave closed or the master gone: the bytes are lost, as on a
    // serial line.
    if (!m_slaveOpen || m_master < 0) continue;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        // The line is full (a long line, a reader that has stopped): the rest goes on
        // shortly, as a serial line would send it, until the port is closed.
        m_pending.push_front({now + kFullLineRetry, bytes.substr(done)});
        return;
      } else {
        break;
      }
    }
  }
}

void PtyInstrumentServer::unplug() {
  if (m_master < 0) return;
  // Closing the master is the cable pulled out: the application's reads see a hang-up.
  ::close(m_master);
  m_master = -1;
  if (m_watch >= 0) ::close(m_watch);
  m_watch = -1;
  if (m_keeper >= 0) ::close(m_keeper);
  m_keeper = -1;
  m_slaveOpen = false;
  m_pending.clear();
}

int PtyInstrumentServer::pollTimeout(Clock::time_point now) const {
  int timeout = -1;
  if (m_master >= 0 && m_watch < 0 && !m_slaveOpen) timeout = kClosedSlaveCheckMs;
  if (!m_pending.empty()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_pending.front().due - now);
    const long long ms = std::clamp<long long>(left.count(), 0, INT_MAX);
    timeout = timeout < 0 ? static_cast<int>(ms) : std::min(timeout, static_cast<int>(ms));
  }
  return timeout;
}

}  // namespace ocrelis::tools
