#include "instrument/Instrument.h"

#include <string>

#include "platform/InstrumentPort.h"

namespace ocrelis::instrument {

bool Instrument::zero(ExchangeError* error) {
  return sendCommand(m_port, "blanc", error) && awaitByte(m_port, "A", error).has_value();
}

std::optional<double> Instrument::absorbance(ExchangeError* error) {
  if (!sendCommand(m_port, "absorbance", error)) return std::nullopt;
  const auto numbers = readReplyNumbers(m_port, 1, error);
  if (!numbers) return std::nullopt;
  return numbers->front();
}

std::optional<std::vector<double>> Instrument::spectrum(std::size_t wavelengths,
                                                        ExchangeError* error) {
  if (!sendCommand(m_port, "spectre", error)) return std::nullopt;
  return readReplyNumbers(m_port, wavelengths, error);
}

bool Instrument::selectWavelength(int nanometres, ExchangeError* error) {
  return sendCommand(m_port, std::to_string(nanometres) + " nm", error);
}

bool Instrument::drain(ExchangeError* error) { return sendCommand(m_port, "", error); }

}  // namespace ocrelis::instrument
