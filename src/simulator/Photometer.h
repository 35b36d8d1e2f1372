#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>

#include "simulator/CuvetteContent.h"
#include "simulator/InstrumentModel.h"
#include "simulator/Solution.h"

namespace ocrelis::simulator {

// The optics behind the firmware: the light that reaches each sensor channel through what
// stands in the holder. Readings are attenuations (absorbance units) relative to the
// factory reference, an empty cuvette; the firmware subtracts its blank from them.
// Not thread-safe: the owner serialises access.
class Photometer {
 public:
  // Seconds on any origin; drives the reacting mixture.
  using ReactionClock = std::function<double()>;

  static constexpr double kPathCm = 1.0;
  // Water and the wetted walls absorb a little more than the empty cuvette.
  static constexpr double kSolventAttenuation = 0.006;
  // Share of the lamp's light that reaches the sensor around the cuvette: it bounds the
  // highest attenuation the sensor can see, about 3.7.
  static constexpr double kStrayLight = 2e-4;
  // Standard deviation of one reading, in absorbance.
  static constexpr double kDefaultNoise = 0.0025;

  Photometer(InstrumentModel model, Solution solution, std::uint32_t seed,
             ReactionClock clock = {});

  const InstrumentModel& model() const { return m_model; }
  const Solution& solution() const { return m_solution; }
  // A new solution starts a new reacting mixture if one is in the holder.
  void setSolution(Solution solution);

  const CuvetteContent& content() const { return m_content; }
  // Putting the reacting mixture in (from anything else) mixes a fresh one: its reaction
  // time starts now.
  void setContent(CuvetteContent content);

  // Solute concentration in the holder now, mol/L (0 for the solvent or no cuvette).
  double concentration() const;
  // Seconds of reaction since the reacting mixture was mixed (0 when it is not in the holder).
  double reactionTime() const;
  // The bench may let the reaction run faster than the wall clock (10: ten seconds of
  // reaction per second), so that a whole fading shows in a short lesson. Only the chemistry
  // speeds up: the application's own clock and the firmware's timing stay real.
  void setReactionSpeed(double factor);
  double reactionSpeed() const { return m_speed; }

  // Noiseless attenuation at a channel for the current content.
  double trueAttenuation(std::size_t channel) const;
  // One reading: trueAttenuation plus the sensor's noise.
  double read(std::size_t channel);

  void setNoise(double standardDeviation) { m_noise = standardDeviation; }
  double noise() const { return m_noise; }

 private:
  double now() const;

  InstrumentModel m_model;
  Solution m_solution;
  CuvetteContent m_content;
  // Reaction time = m_reactedBefore + (now - m_speedSince) x m_speed.
  double m_reactedBefore = 0.0;
  double m_speedSince = 0.0;
  double m_speed = 1.0;
  double m_noise = kDefaultNoise;
  std::mt19937 m_random;
  ReactionClock m_clock;
};

}  // namespace ocrelis::simulator
