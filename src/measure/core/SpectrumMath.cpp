#include "measure/core/SpectrumMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "core/NumberTexts.h"

namespace ocrelis::measure {

std::vector<core::Absorbance> spectrumAbsorbances(const std::vector<double>& replyNumbers,
                                                  std::size_t n) {
  if (replyNumbers.size() < n)
    throw std::invalid_argument("spectrum reply holds fewer numbers than wavelengths");
  std::vector<core::Absorbance> result;
  result.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(replyNumbers[k]))
      throw std::invalid_argument("spectrum reply holds a non-finite number");
    result.push_back(
        core::absorbanceAtOrBelowToZero(replyNumbers[k] / 1000.0, kSpectrumZeroThreshold));
  }
  return result;
}

double scaleMax(const std::vector<core::Absorbance>& absorbances) {
  double largest = -INFINITY;
  for (const auto& a : absorbances) largest = std::max(largest, a.value());
  return largest < kSpectrumSmallMax ? kSpectrumDefaultMax : largest;
}

std::vector<double> sampleXs(double first, double last) {
  std::vector<double> xs;
  if (!std::isfinite(first) || !std::isfinite(last) || !(first < last)) return xs;
  xs.reserve(static_cast<std::size_t>((last - first) * kSpectrumSamplesPerNm) + 1);
  for (long k = 0;; ++k) {
    const double x = first + static_cast<double>(k) / kSpectrumSamplesPerNm;
    if (!(x < last)) break;
    xs.push_back(x);
  }
  return xs;
}

std::string spectrumHoverText(double absorbance, double lambda) {
  // nearbyint under the default rounding mode sends an exact half to the even neighbour.
  return "A = " + core::threeDecimalsText(absorbance) + "\n\xCE\xBB = " +  // λ
         core::fixedDecimals(std::nearbyint(lambda), 0) + " nm";
}

}  // namespace ocrelis::measure
