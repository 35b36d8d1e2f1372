#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/Absorbance.h"

namespace ocrelis::measure {

// A reading at or below this absorbance is replaced by the whole number 0.
inline constexpr double kSpectrumZeroThreshold = 0.06;
// Below this largest absorbance the y axis keeps a fixed scale.
inline constexpr double kSpectrumSmallMax = 0.1;
inline constexpr double kSpectrumDefaultMax = 0.8;
// The y axis runs to this factor times the scale maximum.
inline constexpr double kSpectrumHeadroom = 1.2;
// The spectrum curve is sampled every tenth of a nanometre.
inline constexpr int kSpectrumSamplesPerNm = 10;

// The n absorbances of a spectrum reply: the k-th number / 1000, at or below 0.06 held as
// the whole number 0. Numbers after the n-th are ignored. Fewer than n numbers, or a
// non-finite one among the first n, throw std::invalid_argument (the caller treats it as a
// broken link).
std::vector<core::Absorbance> spectrumAbsorbances(const std::vector<double>& replyNumbers,
                                                  std::size_t n);

// M of the scale rule: the largest absorbance, or 0.8 when that is below 0.1 (or there is
// none). The y axis runs from 0 to 1.2 x M.
double scaleMax(const std::vector<core::Absorbance>& absorbances);

// Abscissas of the sampled curve: first + k / 10 for k = 0, 1, ... while below last
// (last itself excluded). Each is computed from its integer k, so no error accumulates.
std::vector<double> sampleXs(double first, double last);

// The hover annotation: "A = " with three decimals, a line break, "λ = " with the
// wavelength rounded to a whole number (an exact half goes to the even neighbour), " nm".
// UTF-8.
std::string spectrumHoverText(double absorbance, double lambda);

}  // namespace ocrelis::measure
