// The software cursor: drawn into the frame buffer while the flag is 0, and
// the pixels beneath it put back exactly when it hides or moves.
#include <gtest/gtest.h>

#include <vector>

#include "pc/front_end.h"
#include "pc/interrupts.h"
#include "pc/machine_reads.h"

namespace {

void call(std::uint16_t function) {
  pc::Registers regs;
  regs.ax = function;
  pc::int33(regs);
}

// Graphics mode with a pattern in every pixel, so a wrong restore shows.
std::vector<std::uint8_t> patterned_screen() {
  pc::power_on();
  pc::Registers regs;
  regs.ax = 0x0013;
  pc::int10(regs);
  std::uint8_t* screen = pc::linear_address(0xA0000);
  for (int i = 0; i < pc::FRAME_BUFFER_BYTES; ++i) {
    screen[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  }
  return {screen, screen + pc::FRAME_BUFFER_BYTES};
}

std::vector<std::uint8_t> screen_now() {
  const std::uint8_t* screen = pc::frame_buffer();
  return {screen, screen + pc::FRAME_BUFFER_BYTES};
}

int changed_pixels(const std::vector<std::uint8_t>& before) {
  const std::vector<std::uint8_t> now = screen_now();
  int changed = 0;
  for (int i = 0; i < pc::FRAME_BUFFER_BYTES; ++i)
    changed += now[i] != before[i];
  return changed;
}

// Pixels the arrow changes when it is drawn with its tip at (px, py): all
// non-transparent pixels of the shape that fall on the screen, and whose
// new value differs from the old (white XOR may leave a pixel as it was).
int expected_changes(const std::vector<std::uint8_t>& before, int px, int py) {
  const pc::CursorShape& shape = pc::cursor_shape();
  int changes = 0;
  for (int row = 0; row < pc::CURSOR_SIZE; ++row) {
    for (int column = 0; column < pc::CURSOR_SIZE; ++column) {
      const int x = px + column;
      const int y = py + row;
      if (x < 0 || y < 0 || x >= pc::SCREEN_WIDTH_PIXELS ||
          y >= pc::SCREEN_HEIGHT_PIXELS)
        continue;
      const unsigned bit = 0x8000u >> column;
      const std::uint8_t old = before[y * pc::SCREEN_WIDTH_PIXELS + x];
      const std::uint8_t kept = (shape.screen_mask[row] & bit) ? old : 0;
      const std::uint8_t now =
          kept ^ ((shape.cursor_mask[row] & bit) ? 0x0F : 0);
      changes += now != old;
    }
  }
  return changes;
}

void set_limits(std::uint16_t function, int min, int max) {
  pc::Registers regs;
  regs.ax = function;
  regs.cx = static_cast<std::uint16_t>(min);
  regs.dx = static_cast<std::uint16_t>(max);
  pc::int33(regs);
}

void allow_pointer_beyond_top_left() {
  set_limits(0x07, -40, 639);
  set_limits(0x08, -20, 199);
}

TEST(MouseCursor, ShapeIsAnArrowWithItsTipAtTheHotSpot) {
  const pc::CursorShape& shape = pc::cursor_shape();
  EXPECT_EQ(shape.screen_mask[0] & 0x8000, 0);  // tip is drawn
  EXPECT_EQ(shape.cursor_mask[0], 0);           // as rim
  for (int row = 0; row < pc::CURSOR_SIZE; ++row) {
    // The fill never shows through a transparent pixel.
    EXPECT_EQ(shape.screen_mask[row] & shape.cursor_mask[row], 0) << row;
  }
}

TEST(MouseCursor, DrawnOnlyWhileTheFlagIsZeroAndRestoredExactly) {
  struct Place {
    int x_units, y;
  };
  // Open screen, the right edge, the bottom edge and the far corner, where
  // the arrow is clipped, and the left and top edges, past which limits
  // below zero let the pointer go.
  const Place places[] = {{200, 50}, {630, 20}, {100, 190}, {639, 199}, {0, 0},
                          {-14, 5},  {60, -9},  {-9, -12},  {-13, 4}};
  for (const Place& place : places) {
    SCOPED_TRACE(testing::Message() << place.x_units << ", " << place.y);
    const std::vector<std::uint8_t> before = patterned_screen();
    allow_pointer_beyond_top_left();
    pc::move_mouse(place.x_units, place.y);
    call(0x01);
    call(0x01);
    EXPECT_TRUE(pc::mouse_cursor_drawn());
    EXPECT_EQ(changed_pixels(before),
              expected_changes(before, place.x_units / 2, place.y));
    EXPECT_GT(changed_pixels(before), 0);

    std::vector<std::uint8_t> without(pc::FRAME_BUFFER_BYTES);
    pc::screen_without_cursor(without.data());
    EXPECT_EQ(without, before);

    call(0x02);
    EXPECT_FALSE(pc::mouse_cursor_drawn());
    EXPECT_EQ(screen_now(), before);
  }
}

TEST(MouseCursor, MovingTakesTheCursorAlongAndLeavesNoTrace) {
  const std::vector<std::uint8_t> before = patterned_screen();
  call(0x01);
  for (const auto& [x, y] :
       {std::pair{100, 100}, {110, 104}, {638, 199}, {636, 190}, {2, 3}}) {
    pc::move_mouse(x, y);
    EXPECT_EQ(changed_pixels(before), expected_changes(before, x / 2, y));
  }
  call(0x02);
  EXPECT_EQ(screen_now(), before);
  pc::move_mouse(300, 80);  // hidden: nothing is drawn
  EXPECT_EQ(screen_now(), before);
}

TEST(MouseCursor, HiddenByAModeSetWithoutLeavingItOnTheNewScreen) {
  patterned_screen();
  call(0x01);
  ASSERT_TRUE(pc::mouse_cursor_drawn());
  pc::Registers regs;
  regs.ax = 0x0013;
  pc::int10(regs);
  EXPECT_EQ(pc::mouse_cursor_flag(), -1);
  EXPECT_EQ(
      changed_pixels(std::vector<std::uint8_t>(pc::FRAME_BUFFER_BYTES, 0)), 0);
}

}  // namespace
