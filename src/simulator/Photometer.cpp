#include "simulator/Photometer.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace ocrelis::simulator {

Photometer::Photometer(InstrumentModel model, Solution solution, std::uint32_t seed,
                       ReactionClock clock)
    : m_model(std::move(model)),
      m_solution(std::move(solution)),
      m_random(seed),
      m_clock(std::move(clock)) {
  if (!m_clock) {
    const auto origin = std::chrono::steady_clock::now();
    m_clock = [origin] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
    };
  }
}

void Photometer::setSolution(Solution solution) {
  m_solution = std::move(solution);
  m_reactedBefore = 0.0;
  m_speedSince = now();
}

void Photometer::setContent(CuvetteContent content) {
  if (content.kind == CuvetteContent::Kind::ReactingMixture &&
      m_content.kind != CuvetteContent::Kind::ReactingMixture) {
    m_reactedBefore = 0.0;
    m_speedSince = now();
  }
  m_content = content;
}

double Photometer::concentration() const {
  using Kind = CuvetteContent::Kind;
  switch (m_content.kind) {
    case Kind::Standard:
      if (m_content.standard >= 1 &&
          m_content.standard <= static_cast<int>(Solution::kStandardCount)) {
        return m_solution.standards()[static_cast<std::size_t>(m_content.standard - 1)];
      }
      return 0.0;
    case Kind::Unknown:
      return m_solution.unknownConcentration();
    case Kind::ReactingMixture:
      return m_solution.reaction().concentrationAt(reactionTime());
    case Kind::Solvent:
    case Kind::Empty:
      return 0.0;
  }
  return 0.0;
}

double Photometer::reactionTime() const {
  if (m_content.kind != CuvetteContent::Kind::ReactingMixture) return 0.0;
  return m_reactedBefore + (now() - m_speedSince) * m_speed;
}

void Photometer::setReactionSpeed(double factor) {
  if (!(factor > 0.0)) return;
  // The time reacted so far is kept; only what follows runs at the new speed.
  const double t = now();
  m_reactedBefore += (t - m_speedSince) * m_speed;
  m_speedSince = t;
  m_speed = factor;
}

double Photometer::trueAttenuation(std::size_t channel) const {
  if (channel >= m_model.channels.size()) return 0.0;
  // No cuvette is taken as a blocked beam: only stray light reaches the sensor, whose
  // reading then saturates.
  double transmittance = 0.0;
  if (m_content.kind != CuvetteContent::Kind::Empty) {
    const double c = concentration();
    transmittance = m_model.channels[channel].transmittance([&](double nm) {
      return std::pow(10.0, -(kSolventAttenuation + m_solution.absorbance(nm, c, kPathCm)));
    });
  }
  return -std::log10((transmittance + kStrayLight) / (1.0 + kStrayLight));
}

double Photometer::read(std::size_t channel) {
  const double value = trueAttenuation(channel);
  if (m_noise <= 0.0) return value;
  std::normal_distribution<double> noise(0.0, m_noise);
  return value + noise(m_random);
}

double Photometer::now() const { return m_clock(); }

}  // namespace ocrelis::simulator
