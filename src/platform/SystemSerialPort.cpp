/*
 * Builds the serial backend for the platform at compile time: a Win32SerialPort on Windows, a
 * PosixSerialPort elsewhere, returned as an owned InstrumentPort.
 */
#include "platform/SystemSerialPort.h"

#if defined(_WIN32)
#include "platform/Win32SerialPort.h"
#else
#include "platform/PosixSerialPort.h"
#endif

namespace ocrelis::platform {

std::unique_ptr<InstrumentPort> makeSystemSerialPort() {
#if defined(_WIN32)
  return std::make_unique<Win32SerialPort>();
#else
  return std::make_unique<PosixSerialPort>();
#endif
}

}  // namespace ocrelis::platform
