/*
 * Turns durations into the timer's hours, minutes and seconds text and into the kinetics hover
 * text, both truncating to whole seconds.
 */
#include "kinetics/core/TimeTexts.h"

#include <cmath>
#include <cstdio>

#include "core/Absorbance.h"

namespace ocrelis::kinetics {

std::string hmsText(double seconds) {
  // NaN, infinities, zero and negatives all become 0, so the divisions below never see a negative
  // value; hours are not wrapped, so 90000 s reads 25:00:00.
  const long long whole =
      std::isfinite(seconds) && seconds > 0.0 ? static_cast<long long>(std::floor(seconds)) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, (whole / 60) % 60,
                whole % 60);
  return text;
}

long long wholeSecondsOfMinutes(double minutes) {
  if (!std::isfinite(minutes) || minutes <= 0.0) return 0;
  return static_cast<long long>(std::floor(minutes * 60.0 + 1e-9));
}

std::string kineticsHoverText(double minutes, double absorbance) {
  // The whole seconds are split into minutes and a remainder, and minutes are not wrapped into
  // hours: 2.5 min is 150 s, which reads "2 min 30 s".
  const long long seconds = wholeSecondsOfMinutes(minutes);
  return "A = " + core::threeDecimalsText(absorbance) + "\nt = " + std::to_string(seconds / 60) +
         " min " + std::to_string(seconds % 60) + " s";
}

}  // namespace ocrelis::kinetics
