// Screen access: pixel addressing and the frame outline.
#include "devices/screen.h"

#include <gtest/gtest.h>

#include "pc/front_end.h"

namespace {

using namespace handrail;

// Draws on the emulated screen and compares the frame buffer byte by byte. This helper gives each
// drawing case a screen of zeros, so leftovers of an earlier case cannot be counted. count_pixels
// then catches stray writes that a look at the expected bytes alone would miss.
void fresh_graphics_screen() {
  pc::power_on();
  set_graphics_mode();
}

int count_pixels(int colour) {
  int count = 0;
  for (int i = 0; i < pc::FRAME_BUFFER_BYTES; ++i)
    count += VIDEO_BASE[i] == colour;
  return count;
}

TEST(Screen, GraphicsModeIsSetThroughTheVideoBios) {
  pc::power_on();
  set_graphics_mode();
  EXPECT_EQ(pc::video_mode(), 0x13);
  set_text_mode();
  EXPECT_EQ(pc::video_mode(), 0x03);
  EXPECT_EQ(VIDEO_BASE, pc::frame_buffer());
}

TEST(Screen, PutPixelWritesTheLowByteAtRowTimes320PlusColumn) {
  const struct {
    // Column 5 of row 2 lies at 2 * 320 + 5 = 645. Colour 0x1234 keeps only 0x34, and -1 is stored
    // as 0xFF.
    std::int32_t x, y, colour;
    int offset, stored;
  } cases[] = {
      {0, 0, 4, 0, 4},          {5, 2, 3, 645, 3},
      {319, 199, 8, 63999, 8},  {7, 1, 0x1234, 327, 0x34},
      {10, 10, -1, 3210, 0xFF},
  };
  for (const auto& c : cases) {
    fresh_graphics_screen();
    put_pixel(c.x, c.y, c.colour);
    EXPECT_EQ(pc::frame_buffer()[c.offset], c.stored) << c.offset;
    // No case stores 0, so exactly one byte may differ from the cleared screen.
    EXPECT_EQ(count_pixels(0), pc::FRAME_BUFFER_BYTES - 1);
  }
}

TEST(Screen, DrawFrameSetsExactlyTheOutline) {
  const struct {
    std::int32_t x, y, width, height;
  } cases[] = {{0, 0, 120, 128},   {10, 20, 1, 5}, {10, 20, 7, 1},
               {300, 190, 20, 10}, {3, 4, 2, 2},   {50, 60, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    fresh_graphics_screen();
    draw_frame(c.x, c.y, c.width, c.height, 8);
    int expected = 0;
    for (int y = 0; y < pc::SCREEN_HEIGHT_PIXELS; ++y) {
      for (int x = 0; x < pc::SCREEN_WIDTH_PIXELS; ++x) {
        const bool inside =
            x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
        // True along whole screen rows and columns, so it counts only together with inside.
        const bool edge = x == c.x || x == c.x + c.width - 1 || y == c.y ||
                          y == c.y + c.height - 1;
        const bool on_outline = inside && edge;
        expected += on_outline;
        ASSERT_EQ(VIDEO_BASE[y * 320 + x], on_outline ? 8 : 0) << x << "," << y;
      }
    }
    EXPECT_EQ(count_pixels(8), expected);
  }
  fresh_graphics_screen();
  draw_frame(0, 0, 120, 128, 8);
  // Two rows of 120 and two columns of 128 make 496, less the 4 corners counted twice.
  EXPECT_EQ(count_pixels(8), 492);
}

}  // namespace
