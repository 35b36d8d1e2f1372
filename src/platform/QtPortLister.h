#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/PortLister.h"

namespace ocrelis::platform {

// The hardware id text of a port: "USB VID:PID=0403:6001 SER=A50285BI LOCATION=1-1.2", with
// upper-case four-digit hex, when the vendor id is known, and "n/a" otherwise. SER= and
// LOCATION= are left out when their text is empty; an unknown product id is written 0000.
std::string hardwareIdText(std::optional<std::uint16_t> vid, std::optional<std::uint16_t> pid,
                           const std::string& serial, const std::string& location);

// Lists ports through QSerialPortInfo. Qt gives no USB bus location, so the hardware ids it
// builds carry no LOCATION= part (nothing in the program matches on it). Safe to call from
// any thread: QSerialPortInfo is a plain value, not a QObject.
class QtPortLister final : public PortLister {
 public:
  std::vector<PortInfo> list() override;
};

}  // namespace ocrelis::platform
