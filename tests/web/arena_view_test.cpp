// The closer view: the arena filling the canvas, the picture still 4:3.
#include "frontends/web/arena_view.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/world_state.h"

namespace {

using input::Rect;
using input::screen_pixel;

// Checks the rectangle from web::arena_view on tall, wide and tiny canvases, then checks that
// screen_pixel maps canvas points through it to the right cells. Both tests take the arena as the
// top left part of a 320 by 200 picture, so its size on the canvas is the picture's, scaled by
// ARENA_WIDTH / 320 and ARENA_HEIGHT / 200.
TEST(ArenaView, TheArenaFillsTheCanvasOneWayAndFitsTheOther) {
  const struct {
    int width, height;
  } canvases[] = {{390, 560}, {780, 1120}, {1000, 300}, {640, 480},
                  {120, 128}, {3000, 200}, {1, 1}};
  for (const auto& canvas : canvases) {
    const Rect picture = web::arena_view(canvas.width, canvas.height);
    const int arena_w = picture.width * handrail::ARENA_WIDTH / 320;
    const int arena_h = picture.height * handrail::ARENA_HEIGHT / 200;
    SCOPED_TRACE(testing::Message() << canvas.width << " x " << canvas.height);
    // Cross-multiplied to stay in integers. One pixel of rounding in the width shifts the
    // difference by 3, and one in the height by 4.
    EXPECT_LE(std::abs(picture.width * 3 - picture.height * 4), 4)
        << "4:3, " << picture.width << " x " << picture.height;
    EXPECT_LE(arena_w, canvas.width);
    EXPECT_LE(arena_h, canvas.height);
    // On the 1 x 1 canvas the bounds below would be -2 and hold for any size, so they are not
    // tested there.
    if (canvas.width > 1) {
      EXPECT_TRUE(arena_w >= canvas.width - 3 || arena_h >= canvas.height - 3)
          << "arena " << arena_w << " x " << arena_h;
    }
    // Centred: as much canvas left of the arena as right, above as below.
    EXPECT_LE(std::abs(picture.x - (canvas.width - arena_w - picture.x)), 1);
    EXPECT_LE(std::abs(picture.y - (canvas.height - arena_h - picture.y)), 1);
  }
}

TEST(ArenaView, ThePointerFindsTheCellsUnderIt) {
  const Rect picture = web::arena_view(390, 560);
  // The canvas's centre is the arena's centre; its edges are the arena's.
  const input::ScreenPixel centre = screen_pixel(picture, 195, 280);
  EXPECT_NEAR(centre.x, handrail::ARENA_WIDTH / 2, 1);
  EXPECT_NEAR(centre.y, handrail::ARENA_HEIGHT / 2, 1);
  EXPECT_EQ(screen_pixel(picture, 0, 280).x, 0);
  // 389 is the last column of a canvas 390 wide, so with the check at 0 this pins both side edges.
  EXPECT_EQ(screen_pixel(picture, 389, 280).x, handrail::ARENA_WIDTH - 1);
  const input::ScreenPixel top = screen_pixel(picture, 195, picture.y);
  EXPECT_EQ(top.y, 0);
  // One past the arena's last canvas row, hence the bottom - 1 below.
  const int bottom = picture.y + picture.height * handrail::ARENA_HEIGHT / 200;
  EXPECT_EQ(screen_pixel(picture, 195, bottom - 1).y,
            handrail::ARENA_HEIGHT - 1);
}

}  // namespace
