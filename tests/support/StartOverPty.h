#pragma once

// The start a user makes with a real instrument, for the end-to-end tests: the application
// over the real termios backend, linked to the virtual instrument that its tool serves on a
// pseudo-terminal.

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <string>

#include "app/Application.h"
#include "app/LinkSupervisor.h"
#include "platform/QtPortLister.h"
#include "platform/SystemSerialPort.h"
#include "simulator/VirtualInstrumentTool.h"
#include "support/AppFixture.h"
#include "support/WaitUntil.h"
#include "ui/ImageButton.h"
#include "ui/MainMenu.h"

namespace ocrelis::test {

// Starts `app` on the desktop screen, opens the tool's device and waits
// (10 s at most) for the model byte that enables the zero. Call it through
// ASSERT_NO_FATAL_FAILURE.
inline void startOverPty(app::Application& app, VirtualInstrumentTool& tool) {
  ASSERT_TRUE(tool.spawned());
  const std::string device = tool.devicePath();
  ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
  app.state().port_serie = platform::makeSystemSerialPort();
  ASSERT_NO_FATAL_FAILURE(startOnScreen(app));
  // The lister is only read while the link scans; a named device is opened without it.
  static platform::QtPortLister lister;
  std::string openError;
  ASSERT_TRUE(app.createLink(lister).startOnDevice(device, &openError)) << openError;
  const auto zeroEnabled = [&] { return app.menu()->button(ui::MainMenu::Zero)->isEnabledState(); };
  ASSERT_TRUE(waitUntil(zeroEnabled, std::chrono::seconds(10), [] { QTest::qWait(10); }))
      << "no model byte from the virtual instrument";
}

}  // namespace ocrelis::test
