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

}  // namespace ocrelis::platform
