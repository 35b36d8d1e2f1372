#pragma once

#include <string>

// The number-to-text forms of the calibration. All write a point as decimal separator and a
// leading "-" for negative values whatever the user's locale; zero is never written "-0".
// They take finite values: a non-finite one gives an empty text, never "inf" or "nan".
namespace ocrelis::calibration {

// The value rounded to `places` decimals (to nearest, an exact tie to the even digit, on the
// exact binary value), with exactly `places` digits after the point and no exponent.
std::string fixedDecimals(double value, int places);

// One digit, a point, at most `maxDigits` further digits, "e", the exponent's sign and the
// exponent without leading zeros ("2.5e-3", "5.e-1", "0.e+0"). The digits are the shortest
// ones that read back as the same double; when those are too many, the exact value rounded
// to maxDigits + 1 significant digits, whose trailing zeros stay when the rounding went down
// and go when it carried up.
std::string shortScientific(double value, int maxDigits);

// One digit, a point, exactly `digits` digits, "e", the sign and at least two exponent digits
// ("2.50e-03").
std::string fixedScientific(double value, int digits);

}  // namespace ocrelis::calibration
