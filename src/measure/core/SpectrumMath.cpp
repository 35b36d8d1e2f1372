#include "measure/core/SpectrumMath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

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
  // to_chars is locale-independent: the decimal point stays a point whatever LC_NUMERIC
  // the GUI toolkit installed.
  char buffer[64];
  std::string text = "A = " + core::threeDecimalsText(absorbance);
  text += "\n\xCE\xBB = ";  // λ
  // nearbyint under the default rounding mode sends an exact half to the even neighbour.
  const double rounded = std::nearbyint(lambda);
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
  text.append(buffer, result.ptr);
  text += " nm";
  return text;
}

}  // namespace ocrelis::measure
