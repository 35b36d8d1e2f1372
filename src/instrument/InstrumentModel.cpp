#include "instrument/InstrumentModel.h"

#include "core/ModelWavelengths.h"

namespace ocrelis::instrument {

std::optional<InstrumentModel> modelForByte(char byte) {
  switch (byte) {
    case 'A':
      return InstrumentModel{'A', core::wavelengthsOfModelA(), "images/spectre_fond.png"};
    case 'B':
      return InstrumentModel{'B', core::wavelengthsOfModelB(), "images/spectre_fond2.png"};
    default:
      return std::nullopt;
  }
}

}  // namespace ocrelis::instrument
