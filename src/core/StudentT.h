#pragma once

#include <cstddef>

// Student's t distribution, for the coverage factors of results from few readings.
namespace ocrelis::core {

// P(T <= t) for Student's t with `dof` degrees of freedom (dof > 0).
double studentCdf(double t, double dof);

// The t with P(T <= t) = p, for 0 < p < 1 and dof > 0.
double studentQuantile(double p, double dof);

// The two-sided 95 % coverage factor t(0.975, dof): 12.71 for 1, 2.78 for 4, 1.96 for many.
double studentT95(std::size_t dof);

}  // namespace ocrelis::core
