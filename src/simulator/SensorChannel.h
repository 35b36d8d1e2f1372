#pragma once

#include <functional>
#include <string>

namespace ocrelis::simulator {

// One spectral channel of the sensor: a Gaussian response around its centre.
struct SensorChannel {
  int centreNm = 0;
  double fwhmNm = 0.0;

  // The wavelength label the application sends to select it: "415 nm".
  std::string label() const;

  // Mean transmittance seen through the channel, weighting T(λ) by the response.
  double transmittance(const std::function<double(double)>& transmittanceAt) const;
  // Absorbance the channel reports for a spectrum A(λ): -log10 of the mean transmittance,
  // not the mean of A (light adds up, absorbances do not).
  double absorbance(const std::function<double(double)>& absorbanceAt) const;
};

}  // namespace ocrelis::simulator
