#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulator/SensorChannel.h"

namespace ocrelis::simulator {

// The two models of the instrument, told apart by the byte the firmware sends at start.
struct InstrumentModel {
  char modelByte = 'A';
  std::string sensor;
  std::vector<SensorChannel> channels;  // ascending wavelengths, the reply order of "spectre"

  // AS7341: 8 channels from 415 to 680 nm.
  static InstrumentModel modelA();
  // AS7262: 6 channels from 450 to 650 nm.
  static InstrumentModel modelB();
  // 'A' or 'B' (either case); nullopt otherwise.
  static std::optional<InstrumentModel> fromByte(char modelByte);

  std::vector<int> wavelengths() const;
};

}  // namespace ocrelis::simulator
