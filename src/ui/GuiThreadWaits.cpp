#include "ui/GuiThreadWaits.h"

#include <thread>

#include "instrument/Instrument.h"

namespace ocrelis::ui {

bool sendWavelengthNow(platform::InstrumentPort& port, int nanometres) {
  return instrument::Instrument(port).selectWavelength(nanometres);
}

bool checkPortNow(platform::InstrumentPort& port) { return instrument::Instrument(port).drain(); }

void pauseNow(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

}  // namespace ocrelis::ui
