// The closer view: the arena filling the canvas, the picture still 4:3.
#include "frontends/input/arena_view.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/world_state.h"

namespace {

using input::Rect;
using input::screen_pixel;

TEST(ArenaView, TheArenaFillsTheCanvasOneWayAndFitsTheOther) {
  const struct {
    int width, height;
  } canvases[] = {{390, 560}, {780, 1120}, {1000, 300}, {640, 480},
                  {120, 128}, {3000, 200}, {1, 1}};
  for (const auto& canvas : canvases) {
    const Rect picture = input::arena_view(canvas.width, canvas.height);
    const int arena_w = picture.width * handrail::ARENA_WIDTH / 320;
    const int arena_h = picture.height * handrail::ARENA_HEIGHT / 200;
    SCOPED_TRACE(testing::Message() << canvas.width << " x " << canvas.height);
    EXPECT_LE(std::abs(picture.width * 3 - picture.height * 4), 4)
        << "4:3, " << picture.width << " x " << picture.height;
    EXPECT_LE(arena_w, canvas.width);
    EXPECT_LE(arena_h, canvas.height);
    if (canvas.width > 1) {
      EXPECT_TRUE(arena_w >= canvas.width - 3 || arena_h >= canvas.height - 3)
          << "arena " << arena_w << " x " << arena_h;
    }
    // Centred: as much canvas left of the arena as right, above as below.
    EXPECT_LE(std::abs(picture.x - (canvas.width - arena_w - picture.x)), 1);
    EXPECT_LE(std::abs(picture.y - (canvas.height - arena_h - picture.y)), 1);
  }
}

// Square pixels keep their 16:10 shape; at whole factors the picture is a
// whole multiple of the screen, the largest whose arena fits.
TEST(ArenaView, OtherShapesAndWholeFactorsFitTheArenaToo) {
  const struct {
    int width, height;
  } areas[] = {{1920, 1080}, {640, 480}, {1500, 400}, {390, 844}, {120, 128}};
  for (const auto& area : areas) {
    SCOPED_TRACE(testing::Message() << area.width << " x " << area.height);
    const Rect square =
        input::arena_view(area.width, area.height, input::SHAPE_SQUARE);
    EXPECT_LE(std::abs(square.width * 10 - square.height * 16), 16);
    EXPECT_LE(square.width * handrail::ARENA_WIDTH / 320, area.width);
    EXPECT_LE(square.height * handrail::ARENA_HEIGHT / 200, area.height);

    const Rect whole =
        input::arena_view_whole(area.width, area.height, input::SHAPE_4_3);
    EXPECT_EQ(whole.width % 320, 0);
    EXPECT_EQ(whole.height % 200, 0);
    const int k = whole.width / 320;
    const int arena_w = whole.width * handrail::ARENA_WIDTH / 320;
    const int arena_h = whole.height * handrail::ARENA_HEIGHT / 200;
    if (k > 1) {
      EXPECT_LE(arena_w, area.width);
      EXPECT_LE(arena_h, area.height);
    }
    // One factor more would not fit, one way or the other.
    EXPECT_TRUE((k + 1) * handrail::ARENA_WIDTH > area.width ||
                (k + 1) * handrail::ARENA_HEIGHT > area.height)
        << "factor " << k;
    EXPECT_LE(std::abs(whole.x - (area.width - arena_w - whole.x)), 1);
    EXPECT_LE(std::abs(whole.y - (area.height - arena_h - whole.y)), 1);
  }
}

TEST(ArenaView, ThePointerFindsTheCellsUnderIt) {
  const Rect picture = input::arena_view(390, 560);
  // The canvas's centre is the arena's centre; its edges are the arena's.
  const input::ScreenPixel centre = screen_pixel(picture, 195, 280);
  EXPECT_NEAR(centre.x, handrail::ARENA_WIDTH / 2, 1);
  EXPECT_NEAR(centre.y, handrail::ARENA_HEIGHT / 2, 1);
  EXPECT_EQ(screen_pixel(picture, 0, 280).x, 0);
  EXPECT_EQ(screen_pixel(picture, 389, 280).x, handrail::ARENA_WIDTH - 1);
  const input::ScreenPixel top = screen_pixel(picture, 195, picture.y);
  EXPECT_EQ(top.y, 0);
  const int bottom = picture.y + picture.height * handrail::ARENA_HEIGHT / 200;
  EXPECT_EQ(screen_pixel(picture, 195, bottom - 1).y,
            handrail::ARENA_HEIGHT - 1);
}

}  // namespace
