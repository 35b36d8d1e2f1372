#include "core/NumberTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace ocrelis::core {

namespace {

// Enough for the exact decimal expansion of any double (at most 767 significant digits).
constexpr int kExactDigits = 800;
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
  if (text[from] == '+') ++from;
  std::from_chars(text.data() + from, text.data() + text.size(), s.exponent);
  return s;
}

// -0.0 is written as zero.
double withoutNegativeZero(double value) { return value == 0.0 ? 0.0 : value; }

// The decimal exponent of a value written in scientific form with `precision` digits after
// the point, so after the rounding that form makes (9.9996 with 3 gives 1); with a negative
// precision, of the value itself.
int roundedExponent(double value, int precision) { return scientific(value, precision).exponent; }

// u rounded to two significant digits.
double roundedToTwoDigits(double u) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, u, std::chars_format::scientific, 1);
  double rounded = u;
  std::from_chars(buffer, result.ptr, rounded);
  return rounded;
}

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
  if (static_cast<int>(s.digits.size()) > maxDigits + 1) {
    Scientific rounded = scientific(value, maxDigits);
    // The rounding went down exactly when the exact digits begin with the rounded ones.
    const Scientific exact = scientific(value, kExactDigits);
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
  return std::string(buffer, result.ptr);
}

std::string threeDecimalsText(double value) { return fixedDecimals(value, 3); }

std::string superscript(int exponent) {
  static constexpr const char* kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text = exponent < 0 ? "⁻" : "";
  for (char c : std::to_string(std::abs(exponent))) text += kDigits[c - '0'];
  return text;
}

bool usableUncertainty(std::optional<double> u) { return u && std::isfinite(*u) && *u > 0.0; }

ResultDigits resultDigits(double value, std::optional<double> expanded) {
  if (!usableUncertainty(expanded) || !std::isfinite(value)) {
    constexpr int kSignificant = 4;
    return {value == 0.0 || !std::isfinite(value) ? 0 : roundedExponent(value, kSignificant - 1),
            kSignificant - 1};
  }
  const int uExponent = roundedExponent(*expanded, 1);
  const int place = uExponent - 1;  // the decimal place of U's second digit
  int exponent = uExponent;
  if (value != 0.0) {
    const int own = roundedExponent(value, -1);
    // Rounded to U's place; a value below that place rounds away and leaves U's power.
    if (own >= place) exponent = std::max(exponent, roundedExponent(value, own - place));
  }
  return {exponent, exponent - place};
}

namespace {

std::string timesPower(int exponent) { return exponent != 0 ? "·10" + superscript(exponent) : ""; }

}  // namespace

std::string valueText(double value, std::optional<double> expanded) {
  const ResultDigits digits = resultDigits(value, expanded);
  const double scale = std::pow(10.0, digits.exponent);
  std::string text = fixedDecimals(value / scale, digits.decimals);
  if (usableUncertainty(expanded)) {
    text = "(" + text + " ± " +
           fixedDecimals(roundedToTwoDigits(*expanded) / scale, digits.decimals) + ")";
  }
  return text + timesPower(digits.exponent);
}

std::string standardUncertaintyText(double value, std::optional<double> expanded, double u) {
  if (!usableUncertainty(expanded) || !usableUncertainty(u) || !std::isfinite(value)) return {};
  const ResultDigits digits = resultDigits(value, expanded);
  return fixedDecimals(u / std::pow(10.0, digits.exponent), digits.decimals) +
         timesPower(digits.exponent);
}

std::string coverageText(const Coverage& coverage) {
  if (!coverage.degreesOfFreedom) return "U = " + fixedDecimals(coverage.factor, 0) + "u";
  return "U = " + fixedDecimals(coverage.factor, 2) + "u, " +
         std::to_string(*coverage.degreesOfFreedom) + " ddl";
}

std::string coverageNote(const Coverage& coverage) { return "(" + coverageText(coverage) + ")"; }

std::vector<std::string> resultWithUncertaintyLines(const std::string& name, double value,
                                                    std::optional<double> u,
                                                    const std::string& unit,
                                                    const Coverage& coverage) {
  const std::string suffix = unit.empty() ? "" : " " + unit;
  if (!usableUncertainty(u)) return {name + " = " + valueText(value, std::nullopt) + suffix};
  const double expanded = coverage.factor * *u;
  return {name + " = " + valueText(value, expanded) + suffix + " " + coverageNote(coverage),
          "u(" + name + ") = " + standardUncertaintyText(value, expanded, *u) + suffix};
}

std::string fourDigitsText(double value) {
  if (!std::isfinite(value)) return {};
  if (value == 0.0) return "0.000";
  const int exponent = roundedExponent(value, 3);
  if (exponent >= -3 && exponent <= 3) return fixedDecimals(value, std::max(0, 3 - exponent));
  // The mantissa as the scientific form rounds it, not through a division.
  const Scientific s = scientific(value, 3);
  return (s.negative ? "-" : "") + s.digits.substr(0, 1) + "." + s.digits.substr(1) +
         timesPower(exponent);
}

}  // namespace ocrelis::core
