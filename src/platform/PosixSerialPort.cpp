#include "platform/PosixSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#if defined(__linux__)
#include <sys/eventfd.h>
#endif

namespace ocrelis::platform {

namespace {

using Clock = BufferedPort::Clock;
using std::chrono::milliseconds;

int pollTimeout(Clock::time_point deadline) {
  if (deadline == BufferedPort::kNoDeadline) return -1;
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up, so that a poll that times out has really reached the deadline.
  const auto ms = std::chrono::ceil<milliseconds>(left).count();
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

bool isGone(int error) {
  // EIO is what a tty reports once its device is unplugged or its pty master closed.
  return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE;
}

constexpr short kHangUp = POLLHUP | POLLERR;

}  // namespace

PosixSerialPort::PosixSerialPort() {
#if defined(__linux__)
  m_wakeRead = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  m_wakeWrite = m_wakeRead;
#else
  int fds[2];
  if (::pipe(fds) == 0) {
    for (int fd : fds) {
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
  }
#endif
}

PosixSerialPort::~PosixSerialPort() {
  close();
  if (m_wakeWrite != m_wakeRead && m_wakeWrite >= 0) ::close(m_wakeWrite);
  if (m_wakeRead >= 0) ::close(m_wakeRead);
}

bool PosixSerialPort::open(const std::string& device) {
  close();
  forgetFailure();

  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failErrno(("cannot open " + device).c_str());
    return false;
  }
  // Exclusive use: a second program opening the instrument would steal its replies.
  if (::ioctl(fd, TIOCEXCL) != 0) {
    failErrno(("cannot get exclusive use of " + device).c_str());
    ::close(fd);
    return false;
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    failErrno(("cannot read the settings of " + device).c_str());
    ::close(fd);
    return false;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    failErrno(("cannot configure " + device).c_str());
    ::close(fd);
    return false;
  }
  // No tcflush: the instrument may already have sent its model byte.
  m_fd = fd;
  return true;
}

bool PosixSerialPort::isOpen() const { return m_fd >= 0; }

void PosixSerialPort::close() {
  if (m_fd >= 0) {
    // The exclusive flag can outlive the descriptor (a pty whose master stays open keeps it).
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
  }
  m_buffer.clear();
}

PortStatus PosixSerialPort::write(std::string_view data, milliseconds timeout) {
  if (const auto status = precheck(); status != PortStatus::Ok) return status;
  const auto deadline = deadlineAfter(timeout);
  std::size_t done = 0;
  while (done < data.size()) {
    short revents = 0;
    if (const auto status = waitFor(POLLOUT, deadline, revents); status != PortStatus::Ok) {
      if (status == PortStatus::Timeout) m_lastError = "write timed out";
      return status;
    }
    const ssize_t n = ::write(m_fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return failErrno("write failed");
    } else if ((revents & kHangUp) != 0) {
      return fail(PortStatus::Disconnected, "device hung up");
    }
  }
  return drain(deadline);
}

// tcdrain() cannot be interrupted by our eventfd, so it is only called once the driver's
// output queue (TIOCOUTQ) is empty: what is left is the UART's own FIFO, a few character
// times. Until then we wait on the eventfd in short steps, so interrupt() releases a write
// to a device that has stopped taking data.
PortStatus PosixSerialPort::drain(Clock::time_point deadline) {
  for (;;) {
    int queued = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0) return failErrno("cannot read the output queue");
    if (queued <= 0) break;
    if (Clock::now() >= deadline) {
      m_lastError = "write timed out: output not drained";
      return PortStatus::Timeout;
    }
    // One byte takes about 1 ms at 9600 baud.
    const auto step = milliseconds(std::clamp(queued, 1, 20));
    short revents = 0;
    const auto status = waitFor(0, std::min(deadline, Clock::now() + step), revents);
    if (status == PortStatus::Ok && (revents & kHangUp) != 0) {
      return fail(PortStatus::Disconnected, "device hung up");
    }
    if (status != PortStatus::Ok && status != PortStatus::Timeout) return status;
  }
  while (::tcdrain(m_fd) != 0) {
    if (errno != EINTR) return failErrno("cannot drain the output");
  }
  return PortStatus::Ok;
}

std::size_t PosixSerialPort::bytesAvailable() {
  if (m_fd < 0 || m_disconnected) return m_buffer.size();
  int pending = 0;
  if (::ioctl(m_fd, FIONREAD, &pending) != 0 || pending < 0) pending = 0;
  return m_buffer.size() + static_cast<std::size_t>(pending);
}

void PosixSerialPort::interrupt() {
  m_interrupted.store(true);
  if (m_wakeWrite < 0) return;
    // Never read back: the descriptor stays readable, so every later poll() returns at once.
#if defined(__linux__)
  const std::uint64_t one = 1;
  if (::write(m_wakeWrite, &one, sizeof one) < 0) {
  }
#else
  const char one = 1;
  if (::write(m_wakeWrite, &one, 1) < 0) {
  }
#endif
}

PortStatus PosixSerialPort::fill(Clock::time_point deadline) {
  for (;;) {
    short revents = 0;
    if (const auto status = waitFor(POLLIN, deadline, revents); status != PortStatus::Ok) {
      return status;
    }
    char chunk[512];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n > 0) {
      m_buffer.append(chunk, static_cast<std::size_t>(n));
      return PortStatus::Ok;
    }
    if (n == 0) return fail(PortStatus::Disconnected, "device closed");
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Nothing to read although poll() woke us: only a hang-up does that repeatedly.
      if ((revents & kHangUp) != 0) return fail(PortStatus::Disconnected, "device hung up");
      continue;
    }
    return failErrno("read failed");
  }
}

PortStatus PosixSerialPort::waitFor(short events, Clock::time_point deadline, short& revents) {
  for (;;) {
    pollfd fds[2] = {{m_fd, events, 0}, {m_wakeRead, POLLIN, 0}};
    const int ready = ::poll(fds, 2, pollTimeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return failErrno("poll failed");
    }
    if (fds[1].revents != 0 || m_interrupted.load()) {
      return fail(PortStatus::Interrupted, "interrupted");
    }
    if (ready == 0) {
      if (Clock::now() >= deadline) {
        m_lastError = "timed out";
        return PortStatus::Timeout;
      }
      continue;
    }
    if ((fds[0].revents & POLLNVAL) != 0) return fail(PortStatus::Error, "port not open");
    revents = fds[0].revents;
    return PortStatus::Ok;
  }
}

PortStatus PosixSerialPort::precheck() {
  if (m_interrupted.load()) return fail(PortStatus::Interrupted, "interrupted");
  if (m_fd < 0) return fail(PortStatus::Error, "port not open");
  if (m_disconnected) return fail(PortStatus::Disconnected, m_lastError);
  return PortStatus::Ok;
}

PortStatus PosixSerialPort::failErrno(const char* what) {
  const int error = errno;
  return fail(isGone(error) ? PortStatus::Disconnected : PortStatus::Error,
              std::string(what) + ": " + std::strerror(error));
}

}  // namespace ocrelis::platform
