#include "simulator/Solution.h"

#include <cmath>
#include <utility>

namespace ocrelis::simulator {

namespace {

// FWHM = 2·sqrt(2·ln 2)·σ
constexpr double kFwhmPerSigma = 2.3548200450309493;

}  // namespace

Solution::Solution(std::string key, std::string name, std::vector<AbsorptionBand> bands,
                   std::array<double, kStandardCount> standards, double unknown,
                   FadingReaction reaction)
    : m_key(std::move(key)),
      m_name(std::move(name)),
      m_bands(std::move(bands)),
      m_standards(standards),
      m_unknown(unknown),
      m_reaction(std::move(reaction)) {}

double Solution::molarAbsorptivity(double wavelengthNm) const {
  double epsilon = 0.0;
  for (const auto& band : m_bands) {
    const double sigma = band.fwhmNm / kFwhmPerSigma;
    const double x = (wavelengthNm - band.peakNm) / sigma;
    epsilon += band.epsilonMax * std::exp(-0.5 * x * x);
  }
  return epsilon;
}

double Solution::absorbance(double wavelengthNm, double concentration, double pathCm) const {
  return molarAbsorptivity(wavelengthNm) * concentration * pathCm;
}

}  // namespace ocrelis::simulator
