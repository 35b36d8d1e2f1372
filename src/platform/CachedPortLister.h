#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/PortLister.h"

namespace ocrelis::platform {

// A cheap fingerprint of the serial devices of the system: it changes when one is plugged in
// or removed and when its device node or its udev record changes (udev setting its group,
// then writing its vendor and model). Linux: the entries of `sysClassTty` with their link
// target, the node of the same name in `dev` and the udev record in `udevData`. nullopt where
// the folders cannot be read (other systems): then nothing can be cached.
std::optional<std::string> serialDeviceSignature(const std::string& sysClassTty = "/sys/class/tty",
                                                 const std::string& dev = "/dev",
                                                 const std::string& udevData = "/run/udev/data");

// Lists through another lister only when the device signature has changed since the last
// listing (or `maxAge` has passed): listing the ports asks the system for every tty and its
// properties, which costs a scan a second far more than the signature does. Thread-safe.
class CachedPortLister final : public PortLister {
 public:
  using Signature = std::function<std::optional<std::string>()>;
  using Clock = std::chrono::steady_clock;

  explicit CachedPortLister(
      std::unique_ptr<PortLister> inner,
      Signature signature = [] { return serialDeviceSignature(); },
      std::chrono::milliseconds maxAge = std::chrono::seconds(30));

  std::vector<PortInfo> list() override;

 private:
  std::unique_ptr<PortLister> m_inner;
  const Signature m_signature;
  const std::chrono::milliseconds m_maxAge;
  std::mutex m_mutex;
  std::optional<std::string> m_lastSignature;
  Clock::time_point m_listedAt;
  std::vector<PortInfo> m_ports;
};

// The port listing of the system, cached where the system allows it.
std::unique_ptr<PortLister> makeSystemPortLister();

}  // namespace ocrelis::platform
