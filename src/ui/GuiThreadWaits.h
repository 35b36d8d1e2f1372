#pragma once

#include <chrono>

namespace ocrelis::platform {
class InstrumentPort;
}

namespace ocrelis::ui {

// The only waits the GUI thread makes on purpose; every other exchange with the instrument
// runs on a worker (InstrumentExchange). Each is short by nature and bounded by the write
// limit (instrument::kWriteTimeout), and the window does not repaint while it lasts.

// Sends the chosen wavelength ("415 nm"), which has no reply. False when the port failed.
bool sendWavelengthNow(platform::InstrumentPort& port, int nanometres);
// Start's check that the port still takes bytes: an empty write, which drains the output.
bool checkPortNow(platform::InstrumentPort& port);
// The pause after the wavelength dialog closes: input made meanwhile waits for the event loop.
void pauseNow(std::chrono::milliseconds pause);

}  // namespace ocrelis::ui
