// The concentration typed in the calibration table, against a plain model of its syntax:
// blanks (no-break spaces included) trimmed, sign, digits and point, exponent, nothing else;
// a value too large for a double refused, one too small read as a zero of its sign.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Invariant.h"
#include "calibration/core/ConcentrationSyntax.h"

namespace {

std::string_view trimmed(std::string_view t) {
  static constexpr std::string_view kBlanks[] = {" ",  "\t", "\n",       "\r",
                                                 "\f", "\v", "\xC2\xA0", "\xE2\x80\xAF"};
  for (bool changed = true; changed;) {
    changed = false;
    for (std::string_view b : kBlanks) {
      if (t.starts_with(b)) t.remove_prefix(b.size()), changed = true;
      if (t.ends_with(b)) t.remove_suffix(b.size()), changed = true;
    }
  }
  return t;
}

bool sameDouble(double x, double y) { return x == y && std::signbit(x) == std::signbit(y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ocrelis::fuzz::check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = ocrelis::calibration::parseConcentration(text);

  const std::string_view core = trimmed(text);
  std::optional<double> expected;
  if (ocrelis::fuzz::strictDecimalSyntax(core)) {
    const std::string copy(core);
    const double v = std::strtod(copy.c_str(), nullptr);
    if (std::isfinite(v)) expected = v;
  }
  check(value.has_value() == expected.has_value(),
        value ? "a text outside the syntax read as a concentration" : "a concentration refused",
        text);
  if (!value) return 0;
  check(std::isfinite(*value), "a concentration that is not finite", text);
  check(sameDouble(*value, *expected), "a concentration read wrongly", text);

  // What the program writes of a concentration reads back as the same number.
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, *value);
  const std::string_view shortest(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const auto again = ocrelis::calibration::parseConcentration(shortest);
  check(again && sameDouble(*again, *value), "the shortest text of a concentration is refused",
        shortest);
  return 0;
}
