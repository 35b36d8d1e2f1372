#include "platform/QtPortLister.h"

#include <QSerialPortInfo>
#include <cstdio>

namespace ocrelis::platform {

std::string hardwareIdText(std::optional<std::uint16_t> vid, std::optional<std::uint16_t> pid,
                           const std::string& serial, const std::string& location) {
  if (!vid) return "n/a";
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04X:%04X", static_cast<unsigned>(*vid),
                static_cast<unsigned>(pid.value_or(0)));
  std::string text = "USB VID:PID=";
  text += ids;
  if (!serial.empty()) text += " SER=" + serial;
  if (!location.empty()) text += " LOCATION=" + location;
  return text;
}

std::vector<PortInfo> QtPortLister::list() {
  std::vector<PortInfo> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    std::optional<std::uint16_t> vid;
    std::optional<std::uint16_t> pid;
    if (info.hasVendorIdentifier()) vid = info.vendorIdentifier();
    if (info.hasProductIdentifier()) pid = info.productIdentifier();
    ports.push_back({info.systemLocation().toStdString(), info.description().toStdString(),
                     hardwareIdText(vid, pid, info.serialNumber().toStdString(), {})});
  }
  return ports;
}

}  // namespace ocrelis::platform
