// The window's layout: the inspector's panel always whole on the screen, at
// the largest whole scale that leaves the picture room; Zoom's arena
// filling the picture's part; the mode badge never over the arena.
#include "frontends/window/window_layout.h"

#include <gtest/gtest.h>

#include "frontends/inspector/live_view.h"
#include "harness/world_snapshot.h"

namespace {

using input::Rect;
using window::LayoutRequest;
using window::WindowLayout;

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

Rect arena_of(const Rect& picture) {
  return {picture.x, picture.y, picture.width * harness::ARENA_WIDTH / 320,
          picture.height * harness::ARENA_HEIGHT / 200};
}

LayoutRequest with_inspector(int width, int height) {
  static const inspector::LiveView view;  // its size is fixed
  LayoutRequest request;
  request.width = width;
  request.height = height;
  request.panel_width = view.width();
  request.panel_height = view.height();
  request.badge_characters = 15;  // "SIMULATION MODE"
  return request;
}

TEST(WindowLayout,
     ThePanelIsWholeOnScreenAtTheLargestScaleThatLeavesThePicture) {
  const struct {
    int width, height;
    int scale;    // 0: shrunk below its own size
    bool beside;  // else below the picture
  } cases[] = {
      {1920, 1080, 2, true},  // a projector's: text at two pixels a pixel
      {1918, 960, 2, true},   // grown to a desktop's width under a manager
      {1600, 1200, 2, true},  // no manager: the window as wide as the screen
      {1600, 960, 2, true},  {1237, 480, 1, true},
      {640, 1400, 1, false},  // narrow and tall: the panel goes below
      {2600, 1440, 3, true}, {1500, 400, 0, true},  // too low for the panel
      {320, 240, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const LayoutRequest request = with_inspector(c.width, c.height);
    const WindowLayout layout = window::window_layout(request);
    const Rect area{0, 0, c.width, c.height};
    EXPECT_EQ(layout.panel_scale, c.scale);
    EXPECT_TRUE(inside(layout.panel, area)) << "the panel is off the screen";
    EXPECT_TRUE(inside(layout.picture_area, area));
    EXPECT_FALSE(overlap(layout.panel, layout.picture_area));
    EXPECT_TRUE(inside(layout.picture, layout.picture_area));
    EXPECT_EQ(layout.panel.x >= layout.picture_area.width, c.beside);
    if (c.scale > 0) {
      EXPECT_EQ(layout.panel.width, request.panel_width * c.scale);
      EXPECT_EQ(layout.panel.height, request.panel_height * c.scale);
      EXPECT_GE(layout.picture.width, window::SMALLEST_PICTURE_WIDTH);
    } else {
      // Shrunk, it keeps its shape and fills one way.
      EXPECT_NEAR(layout.panel.width * request.panel_height,
                  layout.panel.height * request.panel_width,
                  request.panel_width + request.panel_height);
      EXPECT_LT(layout.panel.height, request.panel_height);
      EXPECT_GT(layout.panel.height, 0);
    }
  }
}

TEST(WindowLayout, WithoutThePanelThePictureIsLetterboxedInTheWhole) {
  LayoutRequest request;
  request.width = 1280;
  request.height = 960;
  WindowLayout layout = window::window_layout(request);
  EXPECT_EQ(layout.panel.width, 0);
  EXPECT_EQ(layout.picture.width, 1280);
  EXPECT_EQ(layout.picture.height, 960);
  request.width = 1920;
  request.height = 1080;
  request.whole_factors = true;
  layout = window::window_layout(request);
  EXPECT_EQ(layout.picture.width, 320 * 5);  // 5 across, 6 rows a row down
  EXPECT_EQ(layout.picture.height, 200 * 5);
}

TEST(WindowLayout, ZoomedTheArenaFillsThePicturesPart) {
  for (const bool panel : {false, true}) {
    for (const bool whole : {false, true}) {
      for (const auto& [width, height] :
           {std::pair{1280, 960}, {1920, 1080}, {640, 480}, {700, 1500}}) {
        SCOPED_TRACE(testing::Message()
                     << width << " x " << height << (panel ? ", panel" : "")
                     << (whole ? ", whole factors" : ""));
        LayoutRequest request =
            panel ? with_inspector(width, height) : LayoutRequest{};
        request.width = width;
        request.height = height;
        request.zoom = true;
        request.whole_factors = whole;
        const WindowLayout layout = window::window_layout(request);
        const Rect arena = arena_of(layout.picture);
        const Rect& area = layout.picture_area;
        EXPECT_TRUE(inside(arena, area));
        // Across or down, the arena takes the area (whole factors: within a
        // factor of it).
        const int slack =
            whole ? layout.picture.width / 320 * harness::ARENA_HEIGHT : 3;
        EXPECT_TRUE(arena.width >= area.width - slack ||
                    arena.height >= area.height - slack)
            << "arena " << arena.width << " x " << arena.height << " in "
            << area.width << " x " << area.height;
        if (whole) {
          EXPECT_EQ(layout.picture.width % 320, 0);
        } else {
          EXPECT_LE(
              std::abs(layout.picture.width * 3 - layout.picture.height * 4),
              4);
        }
      }
    }
  }
}

TEST(WindowLayout, TheBadgeIsOffTheArenaAndOnScreen) {
  for (const bool zoom : {false, true}) {
    for (const bool panel : {false, true}) {
      for (const auto& [width, height] : {std::pair{640, 480},
                                          {1280, 960},
                                          {1920, 1080},
                                          {1600, 1200},
                                          {1500, 400},
                                          {400, 900},
                                          {2560, 1440}}) {
        SCOPED_TRACE(testing::Message()
                     << width << " x " << height << (zoom ? ", zoomed" : "")
                     << (panel ? ", panel" : ""));
        LayoutRequest request =
            panel ? with_inspector(width, height) : LayoutRequest{};
        request.width = width;
        request.height = height;
        request.zoom = zoom;
        request.badge_characters = 15;
        const WindowLayout layout = window::window_layout(request);
        EXPECT_TRUE(inside(layout.badge, layout.picture_area));
        EXPECT_FALSE(overlap(layout.badge, arena_of(layout.picture)))
            << "badge " << layout.badge.x << "," << layout.badge.y << " "
            << layout.badge.width << " x " << layout.badge.height
            << ", picture " << layout.picture.x << "," << layout.picture.y
            << " " << layout.picture.width << " x " << layout.picture.height;
        EXPECT_EQ(layout.badge.width,
                  window::badge_width(15, layout.badge_scale));
        // Big enough to read from the back of a room where the window is.
        EXPECT_GE(layout.badge_scale, width >= 640 && !zoom ? 2 : 1);
      }
    }
  }
  // No room off the arena at all: in the corner, at the smallest.
  LayoutRequest request;
  request.width = 120;
  request.height = 154;
  request.zoom = true;
  request.badge_characters = 9;
  const WindowLayout layout = window::window_layout(request);
  EXPECT_EQ(layout.badge_scale, 1);
  EXPECT_TRUE(inside(layout.badge, {0, 0, 120, 154}));
}

}  // namespace
