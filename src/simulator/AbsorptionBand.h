#pragma once

namespace ocrelis::simulator {

// One Gaussian band of a molar absorption spectrum.
struct AbsorptionBand {
  double peakNm = 0.0;
  double fwhmNm = 0.0;
  double epsilonMax = 0.0;  // L/(mol·cm) at the peak
};

}  // namespace ocrelis::simulator
