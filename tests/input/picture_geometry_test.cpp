// The picture's place in the window and the pointer's screen pixel.
#include "frontends/input/picture_geometry.h"

#include <gtest/gtest.h>

namespace {

using input::letterbox;
using input::over_picture;
using input::Rect;
using input::screen_pixel;
using input::ScreenPixel;
using input::SHAPE_4_3;
using input::SHAPE_SQUARE;
using input::whole_factor_box;

// Checks where the 320 x 200 screen is drawn in a window and which screen pixel lies under a
// window position. Two ways of placing it are covered: the largest box of a given shape, and a box
// in which each screen pixel takes a whole number of window pixels each way. The rectangles they
// return are then fed to the pointer mapping, so a change in placement also shows up in the pixel
// tests. All expected values are worked out by hand for fixed window sizes.
struct Box {
  int x, y, width, height;
};

// Compares the four numbers in one check and prints both rectangles whole, since a failure is
// reported at this line and not at the caller's.
void expect_rect(const Rect& r, int x, int y, int w, int h) {
  const Box got{r.x, r.y, r.width, r.height};
  EXPECT_TRUE(got.x == x && got.y == y && got.width == w && got.height == h)
      << "got " << got.x << "," << got.y << " " << got.width << "x"
      << got.height << ", want " << x << "," << y << " " << w << "x" << h;
}

TEST(Letterbox, CentresTheLargestPictureOfTheShape) {
  expect_rect(letterbox(640, 480, SHAPE_4_3), 0, 0, 640, 480);
  expect_rect(letterbox(1200, 720, SHAPE_4_3), 120, 0, 960,
              720);  // bars at the sides
  expect_rect(letterbox(960, 900, SHAPE_4_3), 0, 90, 960,
              720);  // bars above, below
  // 1080 * 4 / 3 = 1440 wide, and the 480 columns left over are split into bars of 240.
  expect_rect(letterbox(1920, 1080, SHAPE_4_3), 240, 0, 1440, 1080);
  // Square pixels keep the screen's own 320 to 200, so 640 across gives 400 down and bars of 40.
  expect_rect(letterbox(640, 480, SHAPE_SQUARE), 0, 40, 640, 400);
  // 301 * 4 / 3 = 401.3 becomes 401, and half of the 599 columns left over becomes 299.
  expect_rect(letterbox(1000, 301, SHAPE_4_3), 299, 0, 401,
              301);  // rounds down
}

TEST(WholeFactorBox, KeepsEveryPixelTheSameSize) {
  expect_rect(whole_factor_box(640, 480, SHAPE_4_3), 0, 40, 640, 400);  // 2 x 2
  expect_rect(whole_factor_box(960, 720, SHAPE_4_3), 0, 60, 960, 600);  // 3 x 3
  // The factors across and down may differ: with 80 more rows than the window before, the height
  // goes from 3 to 4 window pixels a screen pixel.
  expect_rect(whole_factor_box(960, 800, SHAPE_4_3), 0, 0, 960, 800);   // 3 x 4
  expect_rect(whole_factor_box(1600, 1200, SHAPE_4_3), 0, 0, 1600,
              1200);  // 5 x 6
  // Three across would fit in 1000 columns, but square pixels would then need 600 rows, so the
  // height holds both factors at 2.
  expect_rect(whole_factor_box(1000, 480, SHAPE_SQUARE), 180, 40, 640, 400);
  // Too small for even one: one pixel a pixel, overhanging.
  expect_rect(whole_factor_box(200, 100, SHAPE_4_3), -60, -50, 320, 200);
}

struct PointCase {
  int window_x, window_y;
  ScreenPixel pixel;
};

// Checks x and y separately, so a failure tells which axis is wrong and at which window position.
void expect_pixels(const Rect& picture,
                   std::initializer_list<PointCase> cases) {
  for (const PointCase& c : cases) {
    const ScreenPixel got = screen_pixel(picture, c.window_x, c.window_y);
    EXPECT_EQ(got.x, c.pixel.x) << "at " << c.window_x << "," << c.window_y;
    EXPECT_EQ(got.y, c.pixel.y) << "at " << c.window_x << "," << c.window_y;
  }
}

// The two axes scale differently here, so a mapping that used one factor for both would fail: row
// 479 is 199 at 2.4 but 239 at 2.
TEST(ScreenPixel, AtScaleTwoWithoutBars) {
  const Rect picture = letterbox(640, 480, SHAPE_4_3);  // 2 across, 2.4 down
  expect_pixels(picture,
                {
                    {0, 0, {0, 0}},
                    {1, 2, {0, 0}},
                    {2, 3, {1, 1}},  // 3 * 200 / 480 = 1.25
                    {639, 0, {319, 0}},
                    {0, 479, {0, 199}},
                    {639, 479, {319, 199}},
                    {320, 240, {160, 100}},
                    {638, 477, {319, 198}},  // 477 * 200 / 480 = 198.75
                });
}

// The picture's left edge is subtracted before scaling, so 123 is (123 - 120) / 3 = column 1. On a
// bar the column is held at the nearest edge while the row still follows the pointer.
TEST(ScreenPixel, AtScaleThreeUnderBarsAtTheSides) {
  const Rect picture = letterbox(1200, 720, SHAPE_4_3);  // x 120..1079
  expect_pixels(picture, {
                             {120, 0, {0, 0}},
                             {122, 3, {0, 0}},
                             {123, 4, {1, 1}},  // 3 / 3.6 < 1 <= 4 / 3.6
                             {1079, 719, {319, 199}},
                             {1077, 716, {319, 198}},  // 716 / 3.6 = 198.9
                             {119, 360, {0, 100}},     // on the left bar
                             {0, 360, {0, 100}},
                             {1080, 360, {319, 100}},  // on the right bar
                             {1199, 0, {319, 0}},
                             {600, 360, {160, 100}},
                         });
}

// Positions off the picture, even negative ones, are held to 0..319 and 0..199, so a drag that
// leaves the window still gives a valid pixel.
TEST(ScreenPixel, UnderBarsAboveAndBelowAndOutsideTheWindow) {
  const Rect picture = letterbox(960, 900, SHAPE_4_3);  // y 90..809
  expect_pixels(picture, {
                             {0, 90, {0, 0}},
                             {959, 809, {319, 199}},
                             {480, 89, {160, 0}},  // top bar
                             {480, 810, {160, 199}},
                             {-50, -50, {0, 0}},  // a held button drags outside
                             {5000, 5000, {319, 199}},
                             {-1, 500, {0, 113}},  // (500 - 90) / 3.6 = 113.9
                         });
}

// With whole factors each screen pixel covers a 3 x 3 block: columns 0 to 2 give 0, and column 3
// gives 1.
TEST(ScreenPixel, UnderWholeFactorsAtScaleThree) {
  const Rect picture =
      whole_factor_box(960, 720, SHAPE_4_3);  // 3 x 3, y 60..659
  expect_pixels(picture, {
                             {0, 60, {0, 0}},
                             {2, 62, {0, 0}},
                             {3, 63, {1, 1}},
                             {959, 659, {319, 199}},
                             {500, 0, {166, 0}},
                             {500, 719, {166, 199}},
                         });
}

// The right and bottom edges are exclusive: the picture covers x 120..1079 and y 0..719, so 1080
// and 720 are the first positions past it. The pixel mapping gives an edge pixel there, so only
// this check tells a bar from the picture.
TEST(OverPicture, IsFalseOnlyOnTheBars) {
  const Rect picture = letterbox(1200, 720, SHAPE_4_3);
  EXPECT_TRUE(over_picture(picture, 120, 0));
  EXPECT_TRUE(over_picture(picture, 1079, 719));
  EXPECT_FALSE(over_picture(picture, 119, 300));
  EXPECT_FALSE(over_picture(picture, 1080, 300));
  EXPECT_FALSE(over_picture(picture, 500, 720));
}

}  // namespace
