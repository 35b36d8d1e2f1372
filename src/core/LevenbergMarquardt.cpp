#include "core/LevenbergMarquardt.h"

#include <utility>

namespace ocrelis::core {

bool solveSmall(std::array<FitParameters, kMaxFitParameters> m, FitParameters& b, std::size_t count,
                std::array<FitParameters, kMaxFitParameters>* inverse) {
  std::array<FitParameters, kMaxFitParameters> inv{};
  for (std::size_t i = 0; i < count; ++i) inv[i][i] = 1.0;
  // A scale for the pivot test: the normal matrix's entries span many decades (times in
  // minutes squared beside absorbances).
  double scale = 0.0;
  for (std::size_t i = 0; i < count; ++i) scale = std::fmax(scale, std::fabs(m[i][i]));
  if (!(scale > 0.0) || !std::isfinite(scale)) return false;
  for (std::size_t col = 0; col < count; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < count; ++r)
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    if (!(std::fabs(m[pivot][col]) > 1e-14 * scale)) return false;
    std::swap(m[pivot], m[col]);
    std::swap(inv[pivot], inv[col]);
    std::swap(b[pivot], b[col]);
    for (std::size_t r = 0; r < count; ++r) {
      if (r == col) continue;
      const double factor = m[r][col] / m[col][col];
      for (std::size_t c = 0; c < count; ++c) {
        m[r][c] -= factor * m[col][c];
        inv[r][c] -= factor * inv[col][c];
      }
      b[r] -= factor * b[col];
    }
  }
  for (std::size_t r = 0; r < count; ++r) {
    const double d = m[r][r];
    b[r] /= d;
    for (std::size_t c = 0; c < count; ++c) inv[r][c] /= d;
  }
  if (inverse) *inverse = inv;
  return true;
}

}  // namespace ocrelis::core
