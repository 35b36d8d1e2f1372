#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "instrument/Protocol.h"

namespace ocrelis::platform {
class InstrumentPort;
}

namespace ocrelis::instrument {

// The exchanges of the instrument's protocol, by what they do; the only place that writes its
// commands. Each call blocks on the port until the reply, a failure or the time limit: a
// worker calls them, except the two waits the GUI thread makes on purpose (see GuiThreadWaits).
class Instrument {
 public:
  explicit Instrument(platform::InstrumentPort& port) : m_port(port) {}

  // "blanc", then the acknowledgement "A" (bytes before it, the end of an earlier reply, are
  // dropped).
  bool zero(ExchangeError* error = nullptr);
  // "absorbance": the first number of the reply line (the reading, not divided by 1000).
  std::optional<double> absorbance(ExchangeError* error = nullptr);
  // "spectre": one reading per wavelength of the model.
  std::optional<std::vector<double>> spectrum(std::size_t wavelengths,
                                              ExchangeError* error = nullptr);
  // "415 nm": the wavelength that the next measurements use. No reply.
  bool selectWavelength(int nanometres, ExchangeError* error = nullptr);
  // An empty write: every write drains the output first, so this checks that the port still
  // takes bytes.
  bool drain(ExchangeError* error = nullptr);

 private:
  platform::InstrumentPort& m_port;
};

}  // namespace ocrelis::instrument
