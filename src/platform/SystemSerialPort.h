#pragma once

#include <memory>

#include "platform/InstrumentPort.h"

namespace ocrelis::platform {

// The serial backend of the system the program runs on: Win32 on Windows, termios elsewhere.
std::unique_ptr<InstrumentPort> makeSystemSerialPort();

}  // namespace ocrelis::platform
