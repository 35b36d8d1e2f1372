#pragma once

#include <memory>

#include "app/Application.h"
#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"
#include "simulator/VirtualPortLister.h"

namespace ocrelis::test {

// Plugs the in-memory virtual instrument of `model`, answering at once, into `app` as its port
// (before the start-up); the lister that finds it, for the link.
inline std::unique_ptr<simulator::VirtualPortLister> plugInstantInstrument(app::Application& app,
                                                                           char model) {
  simulator::VirtualInstrument::Config config;
  config.modelByte = model;
  config.timing = simulator::FirmwareTiming::instant();
  auto instrument = std::make_shared<simulator::VirtualInstrument>(config);
  app.state().port_serie = std::make_unique<simulator::VirtualInstrumentPort>(instrument);
  return std::make_unique<simulator::VirtualPortLister>(instrument);
}

// The start-up on the 1920 x 1080 desktop at 96 pixels per inch.
inline app::StartOptions desktopStartOptions() {
  app::StartOptions options;
  options.screenWidth = 1920;
  options.screenHeight = 1080;
  options.pixelsPerInch = 96;
  return options;
}

}  // namespace ocrelis::test
