#include "core/Absorbance.h"

#include <charconv>
#include <cmath>

namespace ocrelis::core {

std::string plainNumberText(long long whole) { return std::to_string(whole); }

std::string plainNumberText(double value) {
  // Shortest text that reads back as the same double, always with a decimal part
  // (0.5 -> "0.5", 2.0 -> "2.0"), the way a plain number prints.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string plainNumberText(const Absorbance& a) {
  return a.isZeroed() ? plainNumberText(0LL) : plainNumberText(a.value());
}

std::string threeDecimalsText(double value) {
  // to_chars rounds the exact binary value correctly and, unlike printf, ignores the locale
  // the GUI toolkit installs (a French one would print a comma).
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  std::string text(buffer, result.ptr);
  // A value that rounds to zero reads 0.000, not -0.000.
  if (text == "-0.000") text.erase(0, 1);
  return text;
}

}  // namespace ocrelis::core
