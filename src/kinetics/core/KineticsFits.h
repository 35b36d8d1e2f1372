#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// The rate laws of orders 0, 1 and 2 fitted to the absorbances themselves, where the
// instrument's noise lies, with or without a final absorbance A∞ the reaction tends to.
// Times in minutes from the first usable reading.
namespace ocrelis::kinetics {

// +1 when the absorbance falls (a reagent absorbs), −1 when it rises (a product absorbs).
enum class Direction { Falling = 1, Rising = -1 };

struct OrderFit {
  int order = 1;
  bool withFinal = false;  // A∞ is a parameter; otherwise A∞ = 0
  double a0 = 0.0;         // the fitted absorbance at t = 0
  double k = 0.0;          // > 0 for a law that goes the run's way
  double sign = 1.0;       // +1 falling, −1 rising
  double aInfinity = 0.0;  // A∞ (0 without it)
  double uK = 0.0;         // standard uncertainties from the fit's covariance
  double uAInfinity = 0.0;
  double residualSumSquares = 0.0;
  std::size_t points = 0;
  std::size_t parameters = 2;
  // Akaike's criterion corrected for small samples, the fits' common yardstick.
  double aicc = 0.0;

  std::size_t degreesOfFreedom() const { return points - parameters; }
  double absorbanceAt(double t) const;
};

// The fit of one order; none when it does not converge or gives no usable k. Order 0 has no
// A∞ (a straight line with one cannot tell it from A₀).
std::optional<OrderFit> fitOrder(int order, bool withFinal, Direction direction,
                                 const std::vector<double>& ts, const std::vector<double>& as);

// The readings' noise from their second differences (blind to a smooth trend), with the
// rounding of the display to 0.001 under it; measured where the readings stand above
// floorFactor times a first estimate, clear of the zero that cuts them.
double readingNoise(const std::vector<double>& as, double floorFactor);

}  // namespace ocrelis::kinetics
