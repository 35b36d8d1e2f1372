#include "app/Layout.h"

#include <cmath>
#include <regex>
#include <string>

namespace ocrelis::app {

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
  // Positions may be negative ("+-12") when a window starts left of or above the screen.
  static const std::regex kGeometry(R"(^(\d{1,6})\D(\d{1,6})\D(-?\d{1,6})\D(-?\d{1,6})$)");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(geometry.begin(), geometry.end(), m, kGeometry)) return std::nullopt;
  const auto number = [&](int i) { return std::stoi(m[i].str()); };
  return Placement{number(3), number(4), number(1), number(2)};
}

Placement centredPlacement(int width, int height, int screenWidth, int screenHeight) {
  const auto floorDiv2 = [](int v) { return static_cast<int>(std::floor(v / 2.0)); };
  return {floorDiv2(screenWidth - width), floorDiv2(screenHeight - height), width, height};
}

}  // namespace ocrelis::app
