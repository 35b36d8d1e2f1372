#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "core/Absorbance.h"
#include "kinetics/core/KineticsModel.h"

// Runs as the instrument reads them, for the kinetics model's tests.
namespace ocrelis::kinetics::testing_runs {

struct Samples {
  std::vector<double> minutes;
  std::vector<core::Absorbance> absorbances;
};

// A run read every 10 s for `minutes`: the law plus a Gaussian noise of the given standard
// deviation, in thousandths, a negative reading replaced by zero.
inline Samples noisy(const std::function<double(double)>& law, double minutes, double noise,
                     std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::normal_distribution<double> gauss(0.0, noise);
  Samples run;
  for (int i = 0; 10.0 * i <= minutes * 60.0 + 1e-9; ++i) {
    const double t = 10.0 * i / 60.0;
    run.minutes.push_back(t);
    const double a = std::round((law(t) + gauss(generator)) * 1000.0) / 1000.0;
    run.absorbances.push_back(a < 0.0 ? core::Absorbance::zeroed() : core::Absorbance::measured(a));
  }
  return run;
}

inline bool says(const KineticsModel& model, const char* remark) {
  const auto remarks = model.remarks();
  return std::find(remarks.begin(), remarks.end(), remark) != remarks.end();
}

}  // namespace ocrelis::kinetics::testing_runs
