#pragma once

#include <string>

namespace ocrelis::simulator {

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

}  // namespace ocrelis::simulator
