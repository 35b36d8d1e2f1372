#pragma once

#include <array>
#include <string>
#include <vector>

namespace ocrelis::simulator {

// One Gaussian band of a molar absorption spectrum.
struct AbsorptionBand {
  double peakNm = 0.0;
  double fwhmNm = 0.0;
  double epsilonMax = 0.0;  // L/(mol·cm) at the peak
};

// Disappearance of the coloured species in a reacting mixture, mixed at t = 0:
//   -dC/dt = k1·C + k2·C·(C0 - C)
// k2 = 0 is a plain (pseudo-)first-order fading; k2 > 0 adds autocatalysis by the product,
// as in the reduction of permanganate by oxalic acid (slow start, then a rapid fall).
struct FadingReaction {
  std::string description;            // French, as shown to the user: "cristal violet + soude"
  double initialConcentration = 0.0;  // mol/L
  double k1 = 0.0;                    // s^-1
  double k2 = 0.0;                    // L/(mol·s)

  double concentrationAt(double seconds) const;
};

// A coloured solute in water: its absorption bands, the concentration series the teacher
// prepared, the hidden concentration of the unknown X and the reaction used for kinetics.
// Concentrations are in mol/L and the path length in cm, so A = ε(λ)·C·l.
class Solution {
 public:
  static constexpr std::size_t kStandardCount = 7;

  Solution(std::string key, std::string name, std::vector<AbsorptionBand> bands,
           std::array<double, kStandardCount> standards, double unknown, FadingReaction reaction);

  // Short ASCII key used on the command line: "bleu", "permanganate", "jaune", "cristal".
  const std::string& key() const { return m_key; }
  // French name for the user: "Bleu brillant (E133)".
  const std::string& name() const { return m_name; }
  const std::vector<AbsorptionBand>& bands() const { return m_bands; }
  // Standard i (1 to 7) is standards()[i - 1].
  const std::array<double, kStandardCount>& standards() const { return m_standards; }
  double unknownConcentration() const { return m_unknown; }
  const FadingReaction& reaction() const { return m_reaction; }

  // ε(λ) in L/(mol·cm).
  double molarAbsorptivity(double wavelengthNm) const;
  // Beer-Lambert at one wavelength.
  double absorbance(double wavelengthNm, double concentration, double pathCm = 1.0) const;

 private:
  std::string m_key;
  std::string m_name;
  std::vector<AbsorptionBand> m_bands;
  std::array<double, kStandardCount> m_standards;
  double m_unknown;
  FadingReaction m_reaction;
};

}  // namespace ocrelis::simulator
