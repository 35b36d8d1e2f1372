#pragma once

#include <string>

#include "core/NumberTexts.h"  // threeDecimalsText, which every absorbance text uses

namespace ocrelis::core {

// An absorbance as the application holds it: a double, or the whole number 0 when a
// measurement replaced a reading by zero. The two print differently in plain-number
// texts ("0" against "0,0"), so the distinction must survive every copy.
class Absorbance {
 public:
  constexpr Absorbance() = default;
  static constexpr Absorbance measured(double value) { return Absorbance(value, false); }
  static constexpr Absorbance zeroed() { return Absorbance(0.0, true); }

  constexpr double value() const { return m_value; }
  // True when a measurement replaced the reading by the whole number 0.
  constexpr bool isZeroed() const { return m_zeroed; }

  friend constexpr bool operator==(const Absorbance&, const Absorbance&) = default;

 private:
  constexpr Absorbance(double value, bool zeroed) : m_value(value), m_zeroed(zeroed) {}
  double m_value = 0.0;
  bool m_zeroed = false;
};

// The absorbance held for a reading of the instrument (its number / 1000) after the rule
// "at or below the threshold becomes the whole number 0".
constexpr Absorbance absorbanceAtOrBelowToZero(double quotient, double threshold) {
  return quotient <= threshold ? Absorbance::zeroed() : Absorbance::measured(quotient);
}

// Plain-number texts, without a number format: a whole number prints without a point.
std::string plainNumberText(long long whole);
std::string plainNumberText(double value);
std::string plainNumberText(const Absorbance& a);

// The absorbance of an instrument reading (its number / 1000); a negative quotient becomes the
// whole number 0, while an exact 0 stays the double 0.0.
constexpr Absorbance absorbanceFromReading(double reading) {
  const double quotient = reading / 1000.0;
  return quotient < 0.0 ? Absorbance::zeroed() : Absorbance::measured(quotient);
}

}  // namespace ocrelis::core
