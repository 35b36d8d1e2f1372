#include "core/Layout.h"

#include <cctype>
#include <cmath>

namespace ocrelis::core {

RowLayout rowsForScreenHeight(int screenHeight) {
  if (screenHeight > 1080) return {828, 30, 40};
  if (screenHeight > 864) return {828, 26, 36};
  if (screenHeight > 768) return {818, 24, 10};
  return {558, 13, 4};
}

Placement mainWindowPlacement(int screenWidth, int screenHeight) {
  const RowLayout rows = rowsForScreenHeight(screenHeight);
  // W/2 - 512 equals (W - 1024)/2, and C++ integer division truncates toward zero.
  return {(screenWidth - 1024) / 2, (screenHeight - rows.h) / 2, 1024, rows.h};
}

double scaleForDpi(double pixelsPerInch) { return 96.0 / pixelsPerInch; }

int scaled(double scale, double nominal) {
  // nearbyint rounds ties to even in the default rounding mode.
  return static_cast<int>(std::nearbyint(scale * nominal));
}

std::optional<Placement> geoliste(std::string_view geometry) {
  // Four whole numbers, each after a single non-digit separator but the first. The positions
  // may carry a minus sign ("+-12") when a window starts left of or above the screen.
  int numbers[4] = {};
  std::size_t i = 0;
  for (int k = 0; k < 4; ++k) {
    if (k > 0) {
      if (i >= geometry.size() || std::isdigit(static_cast<unsigned char>(geometry[i]))) {
        return std::nullopt;
      }
      ++i;
    }
    const bool negative = k >= 2 && i < geometry.size() && geometry[i] == '-';
    if (negative) ++i;
    const std::size_t start = i;
    long value = 0;
    while (i < geometry.size() && std::isdigit(static_cast<unsigned char>(geometry[i]))) {
      value = value * 10 + (geometry[i] - '0');
      if (value > 1'000'000) return std::nullopt;
      ++i;
    }
    if (i == start) return std::nullopt;
    numbers[k] = static_cast<int>(negative ? -value : value);
  }
  if (i != geometry.size()) return std::nullopt;
  return Placement{numbers[2], numbers[3], numbers[0], numbers[1]};
}

Placement centredPlacement(int width, int height, int screenWidth, int screenHeight) {
  const auto floorDiv2 = [](int v) { return static_cast<int>(std::floor(v / 2.0)); };
  return {floorDiv2(screenWidth - width), floorDiv2(screenHeight - height), width, height};
}

}  // namespace ocrelis::core
