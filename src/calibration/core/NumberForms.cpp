/*
 * Writes numbers as text with std::to_chars, which takes no account of the locale. scientific()
 * parses to_chars' scientific output into a digit string, an exponent and a sign; shortScientific
 * calls it for the shortest round-trip digits and, when those are too many, for the rounded and
 * the exact expansions, whose comparison decides whether trailing zeros stay.
 */
#include "calibration/core/NumberForms.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace ocrelis::calibration {

namespace {

// Enough for the exact decimal expansion of any double (at most 767 significant digits).
constexpr int kExactDigits = 800;
// Room for the 800-digit scientific expansion plus its sign, point and exponent.
constexpr std::size_t kBufferSize = 1100;

// A scientific text taken apart: its significant digits, its exponent and its sign.
struct Scientific {
  std::string digits;
  int exponent = 0;
  bool negative = false;
};

Scientific scientific(double value, int precision) {
  char buffer[kBufferSize];
  const auto result = precision < 0 ? std::to_chars(buffer, buffer + kBufferSize, value,
                                                    std::chars_format::scientific)
                                    : std::to_chars(buffer, buffer + kBufferSize, value,
                                                    std::chars_format::scientific, precision);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  Scientific s;
  std::size_t i = 0;
  if (text[i] == '-') {
    s.negative = true;
    ++i;
  }
  const std::size_t e = text.find('e');
  for (; i < e; ++i) {
    if (text[i] != '.') s.digits += text[i];
  }
  std::size_t from = e + 1;
  // from_chars accepts no '+', so it is skipped; the exponent's leading zeros parse as usual.
  if (text[from] == '+') ++from;
  std::from_chars(text.data() + from, text.data() + text.size(), s.exponent);
  return s;
}

// -0.0 is written as zero.
double withoutNegativeZero(double value) { return value == 0.0 ? 0.0 : value; }

}  // namespace

std::string fixedDecimals(double value, int places) {
  if (!std::isfinite(value)) return {};
  char buffer[kBufferSize];
  const auto result = std::to_chars(buffer, buffer + kBufferSize, withoutNegativeZero(value),
                                    std::chars_format::fixed, places);
  std::string text(buffer, result.ptr);
  // A negative value that rounds to zero reads 0.00, not -0.00.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string shortScientific(double value, int maxDigits) {
  if (!std::isfinite(value)) return {};
  value = withoutNegativeZero(value);
  Scientific s = scientific(value, -1);
  // The digit string includes the leading digit, hence maxDigits + 1 significant digits are
  // allowed.
  if (static_cast<int>(s.digits.size()) > maxDigits + 1) {
    Scientific rounded = scientific(value, maxDigits);
    // The rounding went down exactly when the exact digits begin with the rounded ones.
    const Scientific exact = scientific(value, kExactDigits);
    // With maxDigits 2, 1.0001 (exactly 1.0000999…) rounds to "100" at the same exponent and the
    // exact digits start with "100", so "1.00e+0" keeps its zeros; 0.9999 rounds to "100" at
    // exponent 0 against an exact exponent of -1, so it carried up and gives "1.e+0".
    const bool wentDown = rounded.exponent == exact.exponent &&
                          exact.digits.compare(0, rounded.digits.size(), rounded.digits) == 0;
    if (!wentDown) {
      while (rounded.digits.size() > 1 && rounded.digits.back() == '0') rounded.digits.pop_back();
    }
    s = std::move(rounded);
  }
  std::string text = s.negative ? "-" : "";
  text += s.digits.front();
  text += '.';
  // With a single digit nothing is appended, which gives forms such as "5.e-1".
  text.append(s.digits, 1);
  text += 'e';
  text += s.exponent < 0 ? '-' : '+';
  text += std::to_string(std::abs(s.exponent));
  return text;
}

std::string fixedScientific(double value, int digits) {
  if (!std::isfinite(value)) return {};
  char buffer[kBufferSize];
  const auto result = std::to_chars(buffer, buffer + kBufferSize, withoutNegativeZero(value),
                                    std::chars_format::scientific, digits);
  // to_chars writes at least two exponent digits in scientific form, as in "2.50e-03".
  return std::string(buffer, result.ptr);
}

}  // namespace ocrelis::calibration
