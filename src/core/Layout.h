#pragma once

#include <optional>
#include <string_view>

namespace ocrelis::core {

struct RowLayout {
  int h;       // window height
  int pad_y;   // spacing around rows and y of the centre-area panels
  int margey;  // height of the margin strip
};

// Window height, spacing and margin strip from the screen height H: above 1080, 828/30/40;
// above 864, 828/26/36; above 768, 818/24/10; otherwise 558/13/4.
RowLayout rowsForScreenHeight(int screenHeight);

// The rows whose height does not follow the screen: the title bar (70 inside a border of 2),
// the centre area, the info bar (its 100-high logo inside two borders of 2), the status bar.
inline constexpr int kTitleRowHeight = 70 + 2 * 2;
inline constexpr int kCentreRowHeight = 435;
inline constexpr int kInfoRowHeight = 100 + 2 * 2 + 2 * 2;
inline constexpr int kStatusRowHeight = 25;
inline constexpr int kWindowWidth = 1024;

// The bottom of the status bar: the height the five rows need with their spacing.
int rowsBottom(const RowLayout& rows);

struct Placement {
  int x;
  int y;
  int width;
  int height;
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct ScreenArea {
  int x;
  int y;
  int width;
  int height;
};

struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct MainWindowFit {
  // Where the window's frame goes (its top-left corner) and the size of what it shows.
  Placement placement;
  // The height of the window's content before scaling: the `h` of rowsForScreenHeight, or
  // rowsBottom where that is more, less the empty space below the rows that the area cannot
  // hold.
  int contentHeight;
  // The content is drawn scaled by this (uniformly) when even the rows alone do not fit the
  // available area; 1 otherwise.
  double scale;
  friend bool operator==(const MainWindowFit&, const MainWindowFit&) = default;
};

// The main window on a screen of W x H whose free area (without task bars) is `available`,
// with the window manager's frame of `frame` around it: every row inside the window, and the
// frame inside the area. The window, 1024 wide, is centred on the whole screen at
// ((W - width) / 2, (H - height) / 2), truncated toward zero; then moved inside the area where
// its frame would stick out (to the area's top or left when it cannot fit), and scaled down
// when the area cannot hold the rows.
MainWindowFit fitMainWindow(int screenWidth, int screenHeight, const ScreenArea& available,
                            const FrameMargins& frame);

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
