#include "simulator/SensorChannel.h"

#include <cmath>

namespace ocrelis::simulator {

namespace {

constexpr double kFwhmPerSigma = 2.3548200450309493;
// ±3σ holds 99.7 % of the response; half-nanometre steps are far finer than any band.
constexpr double kHalfSpanInSigmas = 3.0;
constexpr double kStepNm = 0.5;

}  // namespace

std::string SensorChannel::label() const { return std::to_string(centreNm) + " nm"; }

double SensorChannel::transmittance(const std::function<double(double)>& transmittanceAt) const {
  const double sigma = fwhmNm / kFwhmPerSigma;
  const int halfSteps = static_cast<int>(std::ceil(kHalfSpanInSigmas * sigma / kStepNm));
  // Samples sit at half steps on either side of the centre, symmetrically.
  double weighted = 0.0;
  double weights = 0.0;
  for (int i = -halfSteps; i < halfSteps; ++i) {
    const double offset = (i + 0.5) * kStepNm;
    const double weight = std::exp(-0.5 * (offset / sigma) * (offset / sigma));
    weighted += weight * transmittanceAt(centreNm + offset);
    weights += weight;
  }
  return weighted / weights;
}

double SensorChannel::absorbance(const std::function<double(double)>& absorbanceAt) const {
  return -std::log10(transmittance([&](double nm) { return std::pow(10.0, -absorbanceAt(nm)); }));
}

}  // namespace ocrelis::simulator
