// The picture's geometry that the window and the page share: where the
// 320 x 200 screen sits in the drawing area (letterboxed, or at whole
// factors), and which screen pixel a drawing pixel is over. No window
// system here: plain drawing pixels.
#pragma once

#include "pc/front_end.h"

namespace input {

constexpr int SCREEN_WIDTH = pc::SCREEN_WIDTH_PIXELS;
constexpr int SCREEN_HEIGHT = pc::SCREEN_HEIGHT_PIXELS;

// A rectangle in the window's drawing pixels.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The shape the picture is shown at: the mode's monitor showed 320 x 200 at
// 4:3, each pixel 1.2 times as tall as wide; or square pixels (16:10).
struct PictureShape {
  int aspect_width = 4;
  int aspect_height = 3;
};
constexpr PictureShape SHAPE_4_3{4, 3};
constexpr PictureShape SHAPE_SQUARE{SCREEN_WIDTH, SCREEN_HEIGHT};

// The largest rectangle of the shape that fits the window, centred; the
// rest is the letterbox (bars left and right, or above and below).
Rect letterbox(int window_width, int window_height, PictureShape shape);

// The picture at whole factors only, for plain nearest sampling: the
// largest factor k across that fits, each row k window pixels tall for
// square pixels, 1.2 k rounded for 4:3 (less if the window is too low, but
// never less than k), centred. At least one window pixel per pixel.
Rect whole_factor_box(int window_width, int window_height, PictureShape shape);

// The screen pixel under a window pixel, clamped into 0..319 x 0..199 so a
// pointer over the letterbox or outside the window gives the nearest edge.
struct ScreenPixel {
  int x = 0, y = 0;
  friend bool operator==(const ScreenPixel&, const ScreenPixel&) = default;
};
ScreenPixel screen_pixel(const Rect& picture, int window_x, int window_y);

// The window pixel at the middle of a screen pixel: the one whose screen
// pixel it is, whenever the picture has a window pixel per screen pixel or
// more.
struct DrawingPixel {
  int x = 0, y = 0;
};
DrawingPixel middle_of(const Rect& picture, ScreenPixel pixel);

// Whether the window pixel is over the picture (not the letterbox).
bool over_picture(const Rect& picture, int window_x, int window_y);

}  // namespace input
