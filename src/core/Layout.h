#pragma once

#include <optional>
#include <string_view>

namespace ocrelis::core {

struct RowLayout {
  int h;       // window height
  int pad_y;   // spacing around rows and y of the centre-area panels
  int margey;  // height of the margin strip
};

// Window height and spacing chosen from the screen height.
RowLayout rowsForScreenHeight(int screenHeight);

struct Placement {
  int x;
  int y;
  int width;
  int height;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The main window: 1024 x h at (W/2 - 512, H/2 - h/2), each truncated toward zero.
Placement mainWindowPlacement(int screenWidth, int screenHeight);

// 96 divided by the screen's pixels per inch.
double scaleForDpi(double pixelsPerInch);

// scale x n rounded to the nearest integer, ties to even.
int scaled(double scale, double nominal);

// "700x200+610+440" -> {610, 440, 700, 200}: four whole numbers separated by single
// non-digit characters, in the order width, height, x, y.
std::optional<Placement> geoliste(std::string_view geometry);

// Position of a secondary window of the given size centred on the screen, with integer
// division rounding down.
Placement centredPlacement(int width, int height, int screenWidth, int screenHeight);

}  // namespace ocrelis::core
