#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace ocrelis::measure {

// Quadratic interpolating spline: passes through every data point, is a polynomial of
// degree at most 2 between neighbouring breakpoints and has a continuous first derivative.
//
// Knots: a quadratic spline with its knots at the data points has one free end condition
// and oscillates badly. Instead the breakpoints sit at the midpoints between neighbouring
// data points, except the first and last midpoints, which are left out so that the number
// of coefficients equals the number of points (the "not-a-knot" idea applied to degree 2;
// this is the default choice of SciPy's make_interp_spline with k = 2). With n points the
// spline has n - 2 pieces; the first and the last piece each hold two data points.
// Two points give the straight line, one point a constant.
//
// The B-spline collocation matrix is banded and totally positive, so it is solved by band
// elimination without pivoting; the result is then stored piecewise for cheap evaluation.
class Spline {
 public:
  // xs strictly increasing, same length as ys, at least one point, all finite;
  // otherwise std::invalid_argument.
  Spline(const std::vector<double>& xs, const std::vector<double>& ys);

  // Outside [first x, last x] the end pieces are extended.
  double operator()(double x) const;

  // Values at many abscissas; ascending abscissas are walked without a search.
  std::vector<double> evaluate(const std::vector<double>& xs) const;

  // Piece boundaries, first and last data abscissas included.
  const std::vector<double>& breakpoints() const { return m_breaks; }

 private:
  std::size_t pieceOf(double x) const;

  std::vector<double> m_breaks;
  // Per piece: c0 + c1 u + c2 u^2 with u = x - left breakpoint.
  std::vector<std::array<double, 3>> m_pieces;
};

}  // namespace ocrelis::measure
