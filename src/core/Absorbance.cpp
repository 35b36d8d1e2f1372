#include "core/Absorbance.h"

#include <charconv>
#include <cmath>

namespace ocrelis::core {

std::string plainNumberText(long long whole) { return std::to_string(whole); }

std::string plainNumberText(double value) {
  // The shortest digits that read back as the same double, laid out positionally (always with
  // a decimal part: 2.0, 0.0001) for magnitudes from 1e-4 to below 1e16, otherwise as an
  // exponent of at least two digits (5e-05, 1e+16). to_chars alone picks whichever form is
  // shorter, which writes 0.0001 as 1e-04 and 1e15 as 1e+15.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string scientific(buffer, result.ptr);
  if (!std::isfinite(value)) return scientific;
  const bool negative = scientific.front() == '-';
  const std::size_t e = scientific.find('e');
  std::string digits = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  if (digits.size() > 1) digits.erase(1, 1);  // drop the point after the first digit
  const int exponent = std::stoi(scientific.substr(e + 1));

  std::string text = negative ? "-" : "";
  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        text += digits + std::string(whole - digits.size(), '0') + ".0";
      } else {
        text += digits.substr(0, whole) + "." + digits.substr(whole);
      }
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text += exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

std::string plainNumberText(const Absorbance& a) {
  return a.isZeroed() ? plainNumberText(0LL) : plainNumberText(a.value());
}

}  // namespace ocrelis::core
