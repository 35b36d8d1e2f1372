#pragma once

#include <string>

namespace ocrelis::kinetics {

// "00:00:00": the timer before any time has been computed.
inline constexpr const char* kZeroTimerText = "00:00:00";
// The timer during a measurement.
inline constexpr const char* kMeasuringText = "Mesure...";

// Hours, minutes and seconds of a duration, each truncated and at least two digits:
// 9.99 s gives 00:00:09, 3725.7 s gives 01:02:05. A negative duration reads as zero.
std::string hmsText(double seconds);

// The whole seconds of a time in minutes. Nominal stamps are whole seconds, and x·60 of one
// may land a hair below it (130 s is 2.1666… min), so a nanosecond of slack keeps a measured
// point from reading one second early; points between two measurements still truncate.
long long wholeSecondsOfMinutes(double minutes);

// The kinetics hover text: "A = 0.523\nt = 1 min 10 s".
std::string kineticsHoverText(double minutes, double absorbance);

}  // namespace ocrelis::kinetics
