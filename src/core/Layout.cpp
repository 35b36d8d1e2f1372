#include "core/Layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ocrelis::core {

RowLayout rowsForScreenHeight(int screenHeight) {
  if (screenHeight > 1080) return {828, 30, 40};
  if (screenHeight > 864) return {828, 26, 36};
  if (screenHeight > 768) return {818, 24, 10};
  return {558, 13, 4};
}

int rowsBottom(const RowLayout& rows) {
  // Margin strip; title bar with pad_y above and below; centre area; info bar with pad_y
  // above and below; status bar with pad_y - 13 above.
  return rows.margey + rows.pad_y + kTitleRowHeight + rows.pad_y + kCentreRowHeight + rows.pad_y +
         kInfoRowHeight + rows.pad_y + (rows.pad_y - 13) + kStatusRowHeight;
}

namespace {

// v moved into [lo, hi]; lo when the range is empty (the window is larger than the area).
int clampInto(int v, int lo, int hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }

}  // namespace

MainWindowFit fitMainWindow(int screenWidth, int screenHeight, const ScreenArea& available,
                            const FrameMargins& frame) {
  const RowLayout rows = rowsForScreenHeight(screenHeight);
  const int needed = rowsBottom(rows);
  const int wanted = std::max(rows.h, needed);
  const int maxWidth = available.width - frame.left - frame.right;
  const int maxHeight = available.height - frame.top - frame.bottom;

  int height = std::min(wanted, std::max(needed, maxHeight));
  double scale = 1.0;
  int clientWidth = kWindowWidth;
  int clientHeight = height;
  if (needed > maxHeight || kWindowWidth > maxWidth) {
    height = needed;
    scale = std::min(static_cast<double>(std::max(maxHeight, 1)) / needed,
                     static_cast<double>(std::max(maxWidth, 1)) / kWindowWidth);
    clientWidth =
        std::min(std::max(maxWidth, 1), static_cast<int>(std::lround(kWindowWidth * scale)));
    clientHeight = std::min(std::max(maxHeight, 1), static_cast<int>(std::lround(height * scale)));
  }

  // Centred on the whole screen (truncated toward zero), then moved inside the area.
  const int frameWidth = clientWidth + frame.left + frame.right;
  const int frameHeight = clientHeight + frame.top + frame.bottom;
  const int x = clampInto((screenWidth - clientWidth) / 2, available.x,
                          available.x + available.width - frameWidth);
  const int y = clampInto((screenHeight - clientHeight) / 2, available.y,
                          available.y + available.height - frameHeight);
  return {{x, y, clientWidth, clientHeight}, height, scale};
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
