#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Every number-to-text form of the application, in one place so that the same value reads the
// same on every screen, box and sheet. All write a point as decimal separator and a leading
// "-" for negative values whatever the user's locale; zero is never written "-0". The fixed and
// scientific forms take finite values: a non-finite one gives an empty text, never "inf" or
// "nan".
namespace ocrelis::core {

// The value rounded to `places` decimals (to nearest, an exact tie to the even digit, on the
// exact binary value), with exactly `places` digits after the point and no exponent.
std::string fixedDecimals(double value, int places);

// Three decimals ("0.524"): the absorbance texts.
std::string threeDecimalsText(double value);

// One digit, a point, at most `maxDigits` further digits, "e", the exponent's sign and the
// exponent without leading zeros ("2.5e-3", "5.e-1", "0.e+0"). The digits are the shortest
// ones that read back as the same double; when those are too many, the exact value rounded
// to maxDigits + 1 significant digits, whose trailing zeros stay when the rounding went down
// and go when it carried up.
std::string shortScientific(double value, int maxDigits);

// One digit, a point, exactly `digits` digits, "e", the sign and at least two exponent digits
// ("2.50e-03").
std::string fixedScientific(double value, int digits);

// A power of ten's exponent in superscript digits: -6 gives "⁻⁶".
std::string superscript(int exponent);

// How a value and its expanded uncertainty U are written: U rounded to two significant digits,
// the value to the same decimal place, one power of ten for both. `exponent` is that power,
// `decimals` the digits after the point of both mantissas.
struct ResultDigits {
  int exponent = 0;
  int decimals = 0;
};
ResultDigits resultDigits(double value, std::optional<double> expanded);

// "(9.850 ± 0.046)·10⁴", or "9.850·10⁴" without a usable uncertainty (four significant
// digits); no power when it is 10⁰.
std::string valueText(double value, std::optional<double> expanded);

// True when valueText writes the value with its uncertainty.
bool usableUncertainty(std::optional<double> u);

// A standard uncertainty u on the last decimal place of U, in the power of ten that valueText
// gives its value and expanded uncertainty, so that U = t·u reads on the screen:
// "0.023·10⁴" beside "(9.850 ± 0.046)·10⁴". Empty when u is not usable.
std::string standardUncertaintyText(double value, std::optional<double> expanded, double u);

// What the ± of a result is: U = factor·u, with the degrees of freedom of Student's factor
// when it is one ("(U = 2.78u, 4 ddl)"), or the plain "(U = 2u)".
struct Coverage {
  double factor = 2.0;
  std::optional<std::size_t> degreesOfFreedom;
};
inline constexpr const char* kExpandedNote = "(U = 2u)";
// "(U = 2.78u, 4 ddl)", "(U = 2u)".
std::string coverageNote(const Coverage& coverage);
// "U = 2.78u, 4 ddl": the same without the brackets, as a sheet's note.
std::string coverageText(const Coverage& coverage);

// A result as a box writes it: "name = (value ± U) unit (U = 2.78u, 4 ddl)" with U = t·u,
// then "u(name) = u unit"; the value alone (four significant digits) without a usable u.
std::vector<std::string> resultWithUncertaintyLines(const std::string& name, double value,
                                                    std::optional<double> u,
                                                    const std::string& unit,
                                                    const Coverage& coverage = {});

// A positive value with four significant digits and a decimal point ("0.1200", "5.776",
// "1.234·10⁻⁴").
std::string fourDigitsText(double value);

}  // namespace ocrelis::core
