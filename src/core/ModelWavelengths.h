#pragma once

#include <vector>

namespace ocrelis::core {

// The wavelengths of the two instrument models, nm ascending: A (AS7341) and B (AS7262).
inline const std::vector<int>& wavelengthsOfModelA() {
  static const std::vector<int> nm{415, 445, 480, 515, 555, 590, 630, 680};
  return nm;
}
inline const std::vector<int>& wavelengthsOfModelB() {
  static const std::vector<int> nm{450, 500, 550, 570, 600, 650};
  return nm;
}

// Those of one of the two models.
inline bool isModelWavelengths(const std::vector<int>& nm) {
  return nm == wavelengthsOfModelA() || nm == wavelengthsOfModelB();
}

}  // namespace ocrelis::core
