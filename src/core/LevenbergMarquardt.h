#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

// Non-linear least squares of at most three parameters by Levenberg–Marquardt: small enough
// for a rate law fitted to the readings themselves, where their noise lies.
namespace ocrelis::core {

inline constexpr std::size_t kMaxFitParameters = 3;
using FitParameters = std::array<double, kMaxFitParameters>;

struct NonLinearFit {
  FitParameters parameters{};
  double residualSumSquares = 0.0;
  // (JᵀJ)⁻¹ at the solution: the parameters' covariance once multiplied by the residual
  // variance.
  std::array<FitParameters, kMaxFitParameters> inverseNormal{};
  int iterations = 0;
};

// Solves the count x count system m·x = b in place (Gauss with partial pivoting); false when m
// is singular. Also gives m⁻¹ when `inverse` is not null.
bool solveSmall(std::array<FitParameters, kMaxFitParameters> m, FitParameters& b, std::size_t count,
                std::array<FitParameters, kMaxFitParameters>* inverse = nullptr);

// Fits y ≈ f(x, p) for the first `count` parameters from `start`. `model(x, p, gradient)`
// returns f and writes df/dp into gradient; a non-finite f rejects the step that led there.
// None when the start is not finite, the normal matrix is singular or nothing converges.
template <typename Model>
std::optional<NonLinearFit> levenbergMarquardt(const std::vector<double>& xs,
                                               const std::vector<double>& ys, std::size_t count,
                                               FitParameters start, Model&& model,
                                               int maxIterations = 200) {
  using Matrix = std::array<FitParameters, kMaxFitParameters>;
  const std::size_t n = xs.size() < ys.size() ? xs.size() : ys.size();
  if (count == 0 || count > kMaxFitParameters || n < count) return std::nullopt;

  // The residuals' sum of squares, the normal matrix JᵀJ and Jᵀr at p.
  const auto evaluate = [&](const FitParameters& p, Matrix* jtj, FitParameters* jtr) {
    double ssr = 0.0;
    if (jtj) *jtj = Matrix{};
    if (jtr) *jtr = FitParameters{};
    FitParameters g{};
    for (std::size_t i = 0; i < n; ++i) {
      const double f = model(xs[i], p, g);
      if (!std::isfinite(f)) return std::numeric_limits<double>::infinity();
      const double r = ys[i] - f;
      ssr += r * r;
      if (!jtj) continue;
      for (std::size_t a = 0; a < count; ++a) {
        (*jtr)[a] += g[a] * r;
        for (std::size_t b = 0; b <= a; ++b) (*jtj)[a][b] += g[a] * g[b];
      }
    }
    if (jtj) {
      for (std::size_t a = 0; a < count; ++a)
        for (std::size_t b = a + 1; b < count; ++b) (*jtj)[a][b] = (*jtj)[b][a];
    }
    return ssr;
  };

  FitParameters p = start;
  Matrix jtj{};
  FitParameters jtr{};
  double ssr = evaluate(p, &jtj, &jtr);
  if (!std::isfinite(ssr)) return std::nullopt;
  double lambda = 1e-3;
  NonLinearFit fit;
  int iteration = 0;
  for (; iteration < maxIterations; ++iteration) {
    Matrix damped = jtj;
    for (std::size_t a = 0; a < count; ++a) damped[a][a] *= 1.0 + lambda;
    FitParameters step = jtr;
    if (!solveSmall(damped, step, count)) {
      lambda *= 10.0;
      if (lambda > 1e12) break;
      continue;
    }
    FitParameters trial = p;
    bool moves = false;
    for (std::size_t a = 0; a < count; ++a) {
      trial[a] += step[a];
      if (std::fabs(step[a]) > 1e-12 * (std::fabs(p[a]) + 1e-12)) moves = true;
    }
    const double trialSsr = evaluate(trial, nullptr, nullptr);
    if (trialSsr <= ssr) {
      const bool settled = !moves || ssr - trialSsr <= 1e-12 * ssr;
      p = trial;
      ssr = evaluate(p, &jtj, &jtr);
      lambda = lambda / 10.0 > 1e-12 ? lambda / 10.0 : 1e-12;
      if (settled) break;
    } else {
      lambda *= 10.0;
      if (lambda > 1e12) break;  // no step lowers the sum: a minimum to the digits we have
    }
  }
  fit.parameters = p;
  fit.residualSumSquares = ssr;
  fit.iterations = iteration;
  FitParameters unused{};
  if (!solveSmall(jtj, unused, count, &fit.inverseNormal)) return std::nullopt;
  return fit;
}

}  // namespace ocrelis::core
