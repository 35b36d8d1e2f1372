// The Linux side of the Wine serial test. It serves two pseudo-terminals that the Wine prefix
// maps to COM ports: the device (COM5), whose master side it plays on request, and a control
// line (COM6), on which the test program sends those requests one per line. It runs the test
// program (the command after "--") and exits with its status.
//
// Requests and replies, one line each; bytes travel as hexadecimal:
//   plug               a fresh device pty behind COM5 (the old one, if any, is closed)
//   unplug             close the device's master: the port sees the device go away
//   send HEX           write the bytes to the device's master
//   receive N MS       read up to N bytes the port wrote, for at most MS milliseconds
//   settings           the line settings the port made, as name=value words
// Each reply is "ok ..." or "error ...".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Pty {
  int master = -1;
  // Our own descriptor on the slave: without one, the line hangs up whenever the port under
  // test closes it, and a later open would find it in that state.
  int keeper = -1;
  std::string path;

  bool open(std::string& error) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname(master) == nullptr) {
      error = std::string("no pseudo-terminal: ") + std::strerror(errno);
      return false;
    }
    path = ::ptsname(master);
    keeper = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keeper < 0) {
      error = "cannot open " + path + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }

  void close() {
    for (int* fd : {&keeper, &master}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }
};

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

bool unhex(const std::string& text, std::string& out) {
  if (text.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = text.substr(i, 2);
    const long value = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return false;
    out.push_back(static_cast<char>(value));
  }
  return true;
}

// Points `dosdevices/name` at `target`; rename() replaces the link in one step.
bool link(const std::string& dir, const std::string& name, const std::string& target,
          std::string& error) {
  const std::string path = dir + "/" + name;
  const std::string temporary = path + ".new";
  ::unlink(temporary.c_str());
  if (::symlink(target.c_str(), temporary.c_str()) != 0 ||
      ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot link " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string receive(int master, std::size_t count, int milliseconds) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left)) <= 0) break;
    char chunk[4096];
    const ssize_t n = ::read(master, chunk, std::min(sizeof chunk, count - got.size()));
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

unsigned speedOf(speed_t speed) {
  switch (speed) {
    case B1200:
      return 1200;
    case B2400:
      return 2400;
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    default:
      return 0;
  }
}

std::string settings(int master) {
  termios tio{};
  // On Linux the master reports the settings made through its slave.
  if (::tcgetattr(master, &tio) != 0) return std::string("error ") + std::strerror(errno);
  const unsigned csize = (tio.c_cflag & CSIZE) == CS8   ? 8
                         : (tio.c_cflag & CSIZE) == CS7 ? 7
                         : (tio.c_cflag & CSIZE) == CS6 ? 6
                                                        : 5;
  std::ostringstream out;
  auto flag = [&](const char* name, bool on) { out << ' ' << name << '=' << (on ? 1 : 0); };
  out << "ok ispeed=" << speedOf(::cfgetispeed(&tio)) << " ospeed=" << speedOf(::cfgetospeed(&tio))
      << " csize=" << csize;
  flag("parenb", tio.c_cflag & PARENB);
  flag("cstopb", tio.c_cflag & CSTOPB);
  flag("crtscts", tio.c_cflag & CRTSCTS);
  flag("cread", tio.c_cflag & CREAD);
  flag("icanon", tio.c_lflag & ICANON);
  flag("echo", tio.c_lflag & ECHO);
  flag("isig", tio.c_lflag & ISIG);
  flag("iexten", tio.c_lflag & IEXTEN);
  flag("ixon", tio.c_iflag & IXON);
  flag("ixoff", tio.c_iflag & IXOFF);
  flag("icrnl", tio.c_iflag & ICRNL);
  flag("inlcr", tio.c_iflag & INLCR);
  flag("igncr", tio.c_iflag & IGNCR);
  flag("istrip", tio.c_iflag & ISTRIP);
  flag("opost", tio.c_oflag & OPOST);
  return out.str();
}

class Driver {
 public:
  explicit Driver(std::string dosdevices) : m_dir(std::move(dosdevices)) {}
  ~Driver() {
    m_device.close();
    m_control.close();
  }

  bool start(std::string& error) {
    if (!m_control.open(error)) return false;
    termios tio{};
    ::tcgetattr(m_control.keeper, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_control.keeper, TCSANOW, &tio);
    return link(m_dir, "com6", m_control.path, error) && plug(error);
  }

  int controlFd() const { return m_control.master; }

  // Takes what arrived on the control line and answers every complete request.
  bool serve() {
    char chunk[4096];
    const ssize_t n = ::read(m_control.master, chunk, sizeof chunk);
    if (n <= 0) return n < 0 && errno == EAGAIN;
    m_pending.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
      std::string request = m_pending.substr(0, end);
      m_pending.erase(0, end + 1);
      if (!request.empty() && request.back() == '\r') request.pop_back();
      const std::string reply = answer(request) + "\n";
      if (::write(m_control.master, reply.data(), reply.size()) !=
          static_cast<ssize_t>(reply.size())) {
        return false;
      }
    }
    return true;
  }

 private:
  bool plug(std::string& error) {
    m_device.close();
    return m_device.open(error) && link(m_dir, "com5", m_device.path, error);
  }

  std::string answer(const std::string& request) {
    std::istringstream words(request);
    std::string verb;
    words >> verb;
    std::string error;
    if (verb == "plug") return plug(error) ? "ok " + m_device.path : "error " + error;
    if (verb == "unplug") {
      m_device.close();
      return "ok";
    }
    if (m_device.master < 0) return "error the device is unplugged";
    if (verb == "send") {
      std::string text, bytes;
      words >> text;
      if (!unhex(text, bytes)) return "error bad hexadecimal";
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_device.master, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return std::string("error ") + std::strerror(errno);
        done += static_cast<std::size_t>(n);
      }
      return "ok";
    }
    if (verb == "receive") {
      std::size_t count = 0;
      int milliseconds = 0;
      if (!(words >> count >> milliseconds)) return "error usage: receive N MS";
      return "ok " + hex(receive(m_device.master, count, milliseconds));
    }
    if (verb == "settings") return settings(m_device.master);
    return "error unknown request \"" + verb + "\"";
  }

  std::string m_dir;
  Pty m_control;
  Pty m_device;
  std::string m_pending;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fprintf(stderr, "usage: %s DOSDEVICES_DIR -- COMMAND...\n", argv[0]);
    return 2;
  }
  Driver driver(argv[1]);
  std::string error;
  if (!driver.start(error)) {
    std::fprintf(stderr, "pty-driver: %s\n", error.c_str());
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("pty-driver: fork");
    return 2;
  }
  if (child == 0) {
    ::execvp(argv[3], argv + 3);
    std::perror("pty-driver: exec");
    ::_exit(127);
  }
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    pollfd fd{driver.controlFd(), POLLIN, 0};
    if (::poll(&fd, 1, 100) > 0 && !driver.serve()) {
      std::fprintf(stderr, "pty-driver: the control line failed\n");
      ::kill(child, SIGTERM);
    }
  }
}
