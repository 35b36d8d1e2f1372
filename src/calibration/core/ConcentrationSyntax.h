#pragma once

#include <optional>
#include <string_view>

namespace ocrelis::calibration {

// Reads a concentration typed in the calibration table: an optional sign, digits with an
// optional decimal point (".5" and "5." included), an optional exponent (e or E, an optional
// sign, digits), blanks around ignored (no-break spaces included). The point is the only
// decimal separator.
//
// Anything else is refused: a comma, a unit, two numbers, letters, blanks only, and also the
// forms a general-purpose number reader would take (infinity and not-a-number words, hex,
// underscores, digits of other scripts) and a value too large for a double, because the
// graph, the model and the exports need finite numbers. A value too small for a double reads
// as zero of its sign. The empty text is not a number either: callers treat it as "no
// concentration" before calling this.
std::optional<double> parseConcentration(std::string_view text);

}  // namespace ocrelis::calibration
