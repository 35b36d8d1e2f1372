#include "measure/core/Spline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ocrelis::measure {

namespace {

constexpr int kDegree = 2;

// Values of the three degree-2 B-splines that are non-zero on [t[mu], t[mu+1]), at x
// (de Boor's recurrence). out[r] belongs to B_{mu-2+r}.
std::array<double, 3> basisAt(const std::vector<double>& t, std::size_t mu, double x) {
  std::array<double, 3> n{1.0, 0.0, 0.0};
  std::array<double, 3> left{};
  std::array<double, 3> right{};
  for (int j = 1; j <= kDegree; ++j) {
    left[j] = x - t[mu + 1 - j];
    right[j] = t[mu + j] - x;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double temp = n[r] / (right[r + 1] + left[j - r]);
      n[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    n[j] = saved;
  }
  return n;
}

// Solves A c = b for a band matrix stored row-wise as band[i][j - i + kHalf], without
// pivoting (fine for totally positive collocation matrices).
constexpr int kHalf = 2;
using BandRow = std::array<double, 2 * kHalf + 1>;

std::vector<double> solveBand(std::vector<BandRow> band, std::vector<double> b) {
  const int n = static_cast<int>(b.size());
  for (int k = 0; k < n; ++k) {
    const double pivot = band[k][kHalf];
    if (pivot == 0.0 || !std::isfinite(pivot))
      throw std::invalid_argument("singular spline system");
    for (int i = k + 1; i <= std::min(n - 1, k + kHalf); ++i) {
      const double factor = band[i][k - i + kHalf] / pivot;
      if (factor == 0.0) continue;
      for (int j = k; j <= std::min(n - 1, k + kHalf); ++j)
        band[i][j - i + kHalf] -= factor * band[k][j - k + kHalf];
      b[i] -= factor * b[k];
    }
  }
  std::vector<double> c(n);
  for (int i = n - 1; i >= 0; --i) {
    double sum = b[i];
    for (int j = i + 1; j <= std::min(n - 1, i + kHalf); ++j) sum -= band[i][j - i + kHalf] * c[j];
    c[i] = sum / band[i][kHalf];
  }
  return c;
}

}  // namespace

Spline::Spline(const std::vector<double>& xs, const std::vector<double>& ys) {
  if (xs.empty() || xs.size() != ys.size())
    throw std::invalid_argument("spline needs as many ordinates as abscissas, at least one");
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]))
      throw std::invalid_argument("spline points must be finite");
    if (i > 0 && !(xs[i] > xs[i - 1]))
      throw std::invalid_argument("spline abscissas must be strictly increasing");
  }
  const std::size_t n = xs.size();
  if (n == 1) {
    m_breaks = {xs[0], xs[0]};
    m_pieces = {{ys[0], 0.0, 0.0}};
    return;
  }
  if (n == 2) {
    m_breaks = {xs[0], xs[1]};
    m_pieces = {{ys[0], (ys[1] - ys[0]) / (xs[1] - xs[0]), 0.0}};
    return;
  }

  // Knot vector: triple end knots, interior knots at the midpoints x[i]..x[i+1] for
  // i = 1 .. n-3. Its length is n + 3, so there are n B-splines.
  std::vector<double> t;
  t.reserve(n + 3);
  t.insert(t.end(), 3, xs.front());
  for (std::size_t i = 1; i + 2 < n; ++i) t.push_back(0.5 * (xs[i] + xs[i + 1]));
  t.insert(t.end(), 3, xs.back());

  // Interval index mu (t[mu] <= x < t[mu+1]) for x, with the last point in the last piece.
  const auto intervalOf = [&](double x) {
    const auto it = std::upper_bound(t.begin() + kDegree, t.begin() + n, x);
    return std::min<std::size_t>(static_cast<std::size_t>(it - t.begin()) - 1, n - 1);
  };

  std::vector<BandRow> band(n, BandRow{});
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t mu = intervalOf(xs[i]);
    const auto values = basisAt(t, mu, xs[i]);
    for (int r = 0; r <= kDegree; ++r) {
      const int column = static_cast<int>(mu) - kDegree + r;
      const int offset = column - static_cast<int>(i) + kHalf;
      if (offset < 0 || offset > 2 * kHalf) {
        if (values[r] != 0.0) throw std::invalid_argument("spline system outside its band");
        continue;
      }
      band[i][offset] = values[r];
    }
  }
  const std::vector<double> c = solveBand(std::move(band), ys);

  // Piecewise form: each piece's value, slope and curvature at its left breakpoint.
  const auto valueAt = [&](std::size_t mu, double x) {
    const auto v = basisAt(t, mu, x);
    return v[0] * c[mu - 2] + v[1] * c[mu - 1] + v[2] * c[mu];
  };
  for (std::size_t mu = kDegree; mu < n; ++mu) {
    const double a = t[mu];
    const double b = t[mu + 1];
    const double h = b - a;
    const double f0 = valueAt(mu, a);
    const double fm = valueAt(mu, a + 0.5 * h);
    const double f1 = valueAt(mu, b);
    const double c2 = 2.0 * (f1 - 2.0 * fm + f0) / (h * h);
    const double c1 = (f1 - f0) / h - c2 * h;
    m_breaks.push_back(a);
    m_pieces.push_back({f0, c1, c2});
  }
  m_breaks.push_back(xs.back());
}

std::size_t Spline::pieceOf(double x) const {
  const auto it = std::upper_bound(m_breaks.begin() + 1, m_breaks.end() - 1, x);
  return static_cast<std::size_t>(it - m_breaks.begin()) - 1;
}

double Spline::operator()(double x) const {
  const std::size_t j = pieceOf(x);
  const double u = x - m_breaks[j];
  const auto& p = m_pieces[j];
  return p[0] + u * (p[1] + u * p[2]);
}

std::vector<double> Spline::evaluate(const std::vector<double>& xs) const {
  std::vector<double> out;
  out.reserve(xs.size());
  const std::size_t last = m_pieces.size() - 1;
  std::size_t j = 0;
  double previous = -INFINITY;
  for (const double x : xs) {
    if (x < previous) j = pieceOf(x);
    while (j < last && x >= m_breaks[j + 1]) ++j;
    previous = x;
    const double u = x - m_breaks[j];
    const auto& p = m_pieces[j];
    out.push_back(p[0] + u * (p[1] + u * p[2]));
  }
  return out;
}

}  // namespace ocrelis::measure
