#include "instrument/InstrumentModel.h"

namespace ocrelis::instrument {

std::optional<InstrumentModel> modelForByte(char byte) {
  switch (byte) {
    case 'A':
      return InstrumentModel{
          'A', {415, 445, 480, 515, 555, 590, 630, 680}, "images/spectre_fond.png"};
    case 'B':
      return InstrumentModel{'B', {450, 500, 550, 570, 600, 650}, "images/spectre_fond2.png"};
    default:
      return std::nullopt;
  }
}

}  // namespace ocrelis::instrument
