#pragma once

#include <string>
#include <vector>

namespace ocrelis::platform {

struct PortInfo {
  std::string device;       // "/dev/ttyUSB0", "COM3"
  std::string description;  // "USB Serial", "Arduino Uno"
  std::string hardwareId;   // "USB VID:PID=0403:6001 SER=A50285BI LOCATION=1-1.2"
};

// Lists the serial ports the system knows, in the system's order.
class PortLister {
 public:
  virtual ~PortLister() = default;
  virtual std::vector<PortInfo> list() = 0;
};

}  // namespace ocrelis::platform
