#pragma once

#include <chrono>

namespace ocrelis::simulator {

// How long the firmware takes to answer. The defaults are those of the real board: the
// Arduino resets when its port opens, and the sensor integrates for a few hundred
// milliseconds per measurement.
struct FirmwareTiming {
  std::chrono::milliseconds boot{1000};       // port opened -> model byte
  std::chrono::milliseconds blank{1500};      // "blanc" -> "A"
  std::chrono::milliseconds absorbance{400};  // "absorbance" -> its line
  std::chrono::milliseconds spectrum{700};    // "spectre" -> its line

  static FirmwareTiming realistic() { return {}; }
  static FirmwareTiming instant() {
    return {std::chrono::milliseconds(0), std::chrono::milliseconds(0),
            std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
  }
  // Every delay multiplied by factor (0.01 makes a second last 10 ms).
  FirmwareTiming scaled(double factor) const {
    const auto scale = [factor](std::chrono::milliseconds d) {
      return std::chrono::milliseconds(static_cast<long long>(d.count() * factor + 0.5));
    };
    return {scale(boot), scale(blank), scale(absorbance), scale(spectrum)};
  }
};

}  // namespace ocrelis::simulator
