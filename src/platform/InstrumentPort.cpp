#include "platform/InstrumentPort.h"

namespace ocrelis::platform {

const char* toString(PortStatus status) {
  switch (status) {
    case PortStatus::Ok:
      return "ok";
    case PortStatus::Timeout:
      return "timeout";
    case PortStatus::Disconnected:
      return "disconnected";
    case PortStatus::Interrupted:
      return "interrupted";
    case PortStatus::Error:
      return "error";
  }
  return "unknown";
}

std::chrono::steady_clock::time_point deadlineAfter(std::chrono::milliseconds timeout) {
  return deadlineAfter(std::chrono::steady_clock::now(), timeout);
}

std::chrono::steady_clock::time_point deadlineAfter(std::chrono::steady_clock::time_point now,
                                                    std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  if (timeout.count() <= 0) return now;
  const auto end = Clock::time_point::max();
  if (timeout >= std::chrono::duration_cast<std::chrono::milliseconds>(end - now)) return end;
  return now + timeout;
}

}  // namespace ocrelis::platform
