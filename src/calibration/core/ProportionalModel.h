#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Absorbance.h"

// The proportional model A = k x C through the origin and the texts that show it. The graph,
// its enlarged view, the X column and the workbook all use these, so the same values give
// the same texts everywhere.
namespace ocrelis::calibration {

// Written where an equation would stand when the slope is undefined.
inline constexpr const char* kUndefinedSlopeText = "k indéfini";

// k = S_CA / S_CC over the complete pairs, products and sums in double in cuvette order, one
// division. Undefined (no value) without pairs, when every concentration is 0 (S_CC = 0),
// or when a sum or the quotient is not finite (overflow).
std::optional<double> slope(const std::vector<double>& concentrations,
                            const std::vector<core::Absorbance>& absorbances);

// Short scientific with at most 3 digits outside [1, 10); inside, the nearest half-precision
// value in fixed decimals with 3 places.
std::string kText(double k);
// "A = " + k text + " x C", or kUndefinedSlopeText.
std::string equationText(std::optional<double> k);
// The enlarged view's variant, with one trailing blank.
std::string enlargedEquationText(std::optional<double> k);

// C_X = A_X / k; undefined when k is undefined or 0 (or the quotient is not finite).
std::optional<double> concentrationX(double absorbanceX, std::optional<double> k);

// The X column's concentration texts: fixed decimals strictly between 1 and 10, otherwise
// the short scientific form, with one or two digits.
std::string xConcentrationOneDecimal(double c);
std::string xConcentrationTwoDecimals(double c);

// "A = 0.300\nC = 2.50 mol/L": the hover text of a point or line position.
std::string hoverText(double c, double a, const std::string& unit);

}  // namespace ocrelis::calibration
