#include "simulator/InstrumentModel.h"

namespace ocrelis::simulator {

// Full widths at half maximum: 20 to 30 nm for the AS7341's interference filters, which
// widen towards the red, and 40 nm for every AS7262 channel.
InstrumentModel InstrumentModel::modelA() {
  return {'A',
          "AS7341",
          {{415, 20.0},
           {445, 22.0},
           {480, 24.0},
           {515, 26.0},
           {555, 26.0},
           {590, 28.0},
           {630, 30.0},
           {680, 30.0}}};
}

InstrumentModel InstrumentModel::modelB() {
  return {'B',
          "AS7262",
          {{450, 40.0}, {500, 40.0}, {550, 40.0}, {570, 40.0}, {600, 40.0}, {650, 40.0}}};
}

std::optional<InstrumentModel> InstrumentModel::fromByte(char modelByte) {
  if (modelByte == 'A' || modelByte == 'a') return modelA();
  if (modelByte == 'B' || modelByte == 'b') return modelB();
  return std::nullopt;
}

std::vector<int> InstrumentModel::wavelengths() const {
  std::vector<int> result;
  result.reserve(channels.size());
  for (const auto& channel : channels) result.push_back(channel.centreNm);
  return result;
}

}  // namespace ocrelis::simulator
