#include "core/StudentT.h"

#include <cmath>

namespace ocrelis::core {

namespace {

// The continued fraction of the regularized incomplete beta function (modified Lentz).
double betaFraction(double a, double b, double x) {
  constexpr double kTiny = 1e-300;
  constexpr double kEpsilon = 1e-15;
  double c = 1.0;
  double d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 300; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
    d = 1.0 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < kEpsilon) break;
  }
  return h;
}

// I_x(a, b).
double incompleteBeta(double a, double b, double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                a * std::log(x) + b * std::log1p(-x));
  // The fraction converges fast on the side of the mean; the other side by symmetry.
  if (x < (a + 1.0) / (a + b + 2.0)) return front * betaFraction(a, b, x) / a;
  return 1.0 - front * betaFraction(b, a, 1.0 - x) / b;
}

}  // namespace

double studentCdf(double t, double dof) {
  const double x = dof / (dof + t * t);
  const double tail = 0.5 * incompleteBeta(dof / 2.0, 0.5, x);
  return t >= 0.0 ? 1.0 - tail : tail;
}

double studentQuantile(double p, double dof) {
  if (p == 0.5) return 0.0;
  if (p < 0.5) return -studentQuantile(1.0 - p, dof);
  // Bisection on a bracket that doubles until it holds the quantile: slow beside Newton, but
  // a few microseconds for a result box, and it cannot diverge in the far tail of one degree.
  double low = 0.0;
  double high = 1.0;
  while (studentCdf(high, dof) < p && high < 1e12) high *= 2.0;
  for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
    const double mid = 0.5 * (low + high);
    if (studentCdf(mid, dof) < p)
      low = mid;
    else
      high = mid;
  }
  return 0.5 * (low + high);
}

double studentT95(std::size_t dof) {
  // Computed once for the counts a class meets; none is 0 (a result without a degree of
  // freedom has no uncertainty to expand): 1 stands in, the most cautious.
  static const auto table = [] {
    struct Table {
      double t[64];
    } out{};
    for (int i = 1; i < 64; ++i) out.t[i] = studentQuantile(0.975, i);
    out.t[0] = out.t[1];
    return out;
  }();
  if (dof < 64) return table.t[dof];
  return studentQuantile(0.975, static_cast<double>(dof));
}

}  // namespace ocrelis::core
