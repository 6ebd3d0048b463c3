// Letterboxing and the pointer's screen pixel.
#include "frontends/input/picture_geometry.h"

#include <algorithm>
#include <cstdint>

namespace input {
namespace {

// floor(a / b) for b > 0, for negative a too.
int floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<int>(q);
}

Rect centred(int window_width, int window_height, int width, int height) {
  return {(window_width - width) / 2, (window_height - height) / 2, width,
          height};
}

}  // namespace

Rect letterbox(int window_width, int window_height, PictureShape shape) {
  const std::int64_t w = std::max(window_width, 1);
  const std::int64_t h = std::max(window_height, 1);
  // Full width if the window is at most as wide as the shape, else full height.
  if (w * shape.aspect_height <= h * shape.aspect_width) {
    const auto height = static_cast<int>(std::max<std::int64_t>(
        1, w * shape.aspect_height / shape.aspect_width));
    return centred(window_width, window_height, static_cast<int>(w), height);
  }
  const auto width = static_cast<int>(
      std::max<std::int64_t>(1, h * shape.aspect_width / shape.aspect_height));
  return centred(window_width, window_height, width, static_cast<int>(h));
}

Rect whole_factor_box(int window_width, int window_height, PictureShape shape) {
  // Rows per pixel row at factor k across: k for square pixels, 1.2 k
  // rounded for 4:3, fewer if the window is too low, never fewer than k.
  const int row_tenths = SCREEN_WIDTH * shape.aspect_height * 10 /
                         (SCREEN_HEIGHT * shape.aspect_width);
  const int rows_fitting = window_height / SCREEN_HEIGHT;
  int k = std::max(1, window_width / SCREEN_WIDTH);
  while (k > 1 && k > rows_fitting) --k;
  const int rows =
      std::max(k, std::min((k * row_tenths + 5) / 10, rows_fitting));
  return centred(window_width, window_height, k * SCREEN_WIDTH,
                 rows * SCREEN_HEIGHT);
}

ScreenPixel screen_pixel(const Rect& picture, int window_x, int window_y) {
  const int width = std::max(picture.width, 1);
  const int height = std::max(picture.height, 1);
  const int x =
      floor_div(std::int64_t{window_x - picture.x} * SCREEN_WIDTH, width);
  const int y =
      floor_div(std::int64_t{window_y - picture.y} * SCREEN_HEIGHT, height);
  return {std::clamp(x, 0, SCREEN_WIDTH - 1),
          std::clamp(y, 0, SCREEN_HEIGHT - 1)};
}

DrawingPixel middle_of(const Rect& picture, ScreenPixel pixel) {
  return {picture.x + static_cast<int>((std::int64_t{2} * pixel.x + 1) *
                                       picture.width / (2 * SCREEN_WIDTH)),
          picture.y + static_cast<int>((std::int64_t{2} * pixel.y + 1) *
                                       picture.height / (2 * SCREEN_HEIGHT))};
}

bool over_picture(const Rect& picture, int window_x, int window_y) {
  return window_x >= picture.x && window_x < picture.x + picture.width &&
         window_y >= picture.y && window_y < picture.y + picture.height;
}

}  // namespace input
