// The number forms of the calibration as a round trip: a double, its text, the text read
// back, and the rounding the form promises, checked against the C library's exact printf.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Invariant.h"
#include "core/NumberTexts.h"

namespace {

using namespace ocrelis;

std::string printed(const char* format, int precision, double value) {
  char buffer[1200];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

double readBack(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The mantissa digits and the exponent of a "%.Ne" text.
struct Sci {
  std::string digits;
  int exponent = 0;
};
Sci split(const std::string& text) {
  Sci s;
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] >= '0' && text[i] <= '9') s.digits += text[i];
  }
  s.exponent = std::atoi(text.c_str() + e + 1);
  return s;
}

// The digits as a whole number, one unit of the last digit up or down.
std::string stepped(std::string digits, int step) {
  int i = static_cast<int>(digits.size()) - 1;
  if (step > 0) {
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i < 0) return "1" + digits;
    ++digits[i];
  } else {
    for (; i >= 0 && digits[i] == '0'; --i) digits[i] = '9';
    if (i < 0) return "0";
    --digits[i];
  }
  return digits;
}

// Whether some text of precision + 1 significant digits reads back as v.
bool readsBackWithDigits(double v, int precision) {
  const std::string rounded = printed("%.*e", precision, v);
  if (readBack(rounded) == v) return true;
  const Sci s = split(rounded);
  const std::string sign = v < 0 ? "-" : "";
  for (const int step : {-1, 1}) {
    const std::string text =
        sign + stepped(s.digits, step) + "e" + std::to_string(s.exponent - precision);
    if (readBack(text) == v) return true;
  }
  return false;
}

void checkFixedDecimals(double v, int places) {
  const std::string text = core::fixedDecimals(v, places);
  std::string expected = printed("%.*f", places, v);
  if (expected.front() == '-' && expected.find_first_not_of("-0.") == std::string::npos) {
    expected.erase(0, 1);
  }
  fuzz::check(text == expected, "fixed decimals not the value rounded to nearest, ties even",
              text + " / " + expected);
  // Read back, the nearest double to the text: within one unit of the last place.
  fuzz::check(
      std::fabs(readBack(text) - v) <= std::pow(10.0, -places) * (1 + 1e-9) || std::fabs(v) > 1e15,
      "fixed decimals further than half a unit of the last place", text);
}

void checkFixedScientific(double v, int digits) {
  const std::string text = core::fixedScientific(v, digits);
  const std::string expected = printed("%.*e", digits, v == 0.0 ? 0.0 : v);
  fuzz::check(text == expected, "fixed scientific not the value rounded", text + " / " + expected);
}

void checkShortScientific(double v, int maxDigits) {
  const std::string text = core::shortScientific(v, maxDigits);
  // Form: [-]D.[D...]e(+|-)N, N without leading zeros.
  std::size_t i = text.starts_with('-') ? 1 : 0;
  fuzz::check(!(v == 0.0 && i == 1), "a zero written with a minus sign", text);
  fuzz::check(text.size() > i + 3 && std::isdigit(static_cast<unsigned char>(text[i])) &&
                  text[i + 1] == '.',
              "short scientific does not begin with a digit and a point", text);
  const std::size_t e = text.find('e');
  fuzz::check(e != std::string::npos && e + 2 < text.size() &&
                  (text[e + 1] == '+' || text[e + 1] == '-') &&
                  (text[e + 2] != '0' || e + 3 == text.size()),
              "short scientific exponent malformed", text);
  const Sci got = split(text);

  // The fewest digits that read back as the value. Such digits need not be the value rounded
  // to as many digits (-7.291122019556398e-304 reads back, its rounding ...397e-304 does
  // not), but they are that rounding or one unit of its last digit from it.
  int shortest = 0;
  while (shortest < 17 && !readsBackWithDigits(v, shortest)) ++shortest;
  if (shortest <= maxDigits) {
    fuzz::check(readBack(text) == v, "short scientific does not read back as the value", text);
    fuzz::check(static_cast<int>(got.digits.size()) == shortest + 1,
                "short scientific not the shortest digits", text);
    return;
  }
  const Sci rounded = split(printed("%.*e", maxDigits, v));
  const Sci exact = split(printed("%.*e", 800, v));
  const bool wentDown = rounded.exponent == exact.exponent &&
                        exact.digits.compare(0, rounded.digits.size(), rounded.digits) == 0;
  std::string digits = rounded.digits;
  if (!wentDown) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  }
  fuzz::check(got.exponent == rounded.exponent && got.digits == digits,
              "short scientific not the value rounded to its digits", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  double v = 0;
  std::memcpy(&v, data, sizeof v);
  const int precision = data[8] % 18;
  if (!std::isfinite(v)) {
    fuzz::check(core::fixedDecimals(v, precision).empty() &&
                    core::shortScientific(v, precision).empty() &&
                    core::fixedScientific(v, precision).empty(),
                "a text for a value that is not finite");
    return 0;
  }
  checkFixedDecimals(v, precision);
  checkFixedScientific(v, precision);
  checkShortScientific(v, precision);
  return 0;
}
