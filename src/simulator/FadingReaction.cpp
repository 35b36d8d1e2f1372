#include "simulator/FadingReaction.h"

#include <cmath>

namespace ocrelis::simulator {

double FadingReaction::concentrationAt(double seconds) const {
  const double c0 = initialConcentration;
  if (seconds <= 0.0 || c0 <= 0.0) return c0;
  // Closed form of the logistic-type law above; with k2 = 0 it is c0·exp(-k1·t).
  const double r = k1 + k2 * c0;
  if (r <= 0.0) return c0;
  const double decay = std::exp(-r * seconds);
  return r * c0 * decay / (k1 + k2 * c0 * decay);
}

}  // namespace ocrelis::simulator
