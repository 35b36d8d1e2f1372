/*
 * Checks the hardware id text built from the USB vendor, product, serial and location, and that a
 * real listing never yields an empty device name or hardware id.
 */
#include <gtest/gtest.h>

#include "platform/QtPortLister.h"

namespace ocrelis::platform {
namespace {

// A missing product id is written as 0000, while a missing vendor id gives "n/a" whatever else is
// known. An empty serial or location is left out along with its label.
TEST(HardwareIdText, WritesUpperCaseFourDigitHexAndLeavesOutEmptyParts) {
  struct Case {
    std::optional<std::uint16_t> vid, pid;
    std::string serial, location, expected;
  };
  const Case cases[] = {
      {0x0403, 0x6001, "A50285BI", "1-1.2", "USB VID:PID=0403:6001 SER=A50285BI LOCATION=1-1.2"},
      {0x1a86, 0x7523, "", "", "USB VID:PID=1A86:7523"},
      {0x2341, 0x0043, "8573", "", "USB VID:PID=2341:0043 SER=8573"},
      {0x0001, std::nullopt, "", "3-2", "USB VID:PID=0001:0000 LOCATION=3-2"},
      {std::nullopt, 0x6001, "X", "1-1", "n/a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hardwareIdText(c.vid, c.pid, c.serial, c.location), c.expected);
  }
}

// Runs against whatever ports this machine has; with none, the loop checks nothing and the test
// passes.
TEST(QtPortLister, NeverListsAPortWithoutADeviceName) {
  QtPortLister lister;
  for (const PortInfo& port : lister.list()) {
    EXPECT_FALSE(port.device.empty());
    EXPECT_FALSE(port.hardwareId.empty());
  }
}

}  // namespace
}  // namespace ocrelis::platform
