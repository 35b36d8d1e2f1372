#pragma once

#include <array>
#include <string>
#include <vector>

#include "simulator/AbsorptionBand.h"
#include "simulator/FadingReaction.h"

namespace ocrelis::simulator {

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
