// Mouse access: the conversions between driver units, pixels and buttons.
#include "devices/mouse.h"

#include <gtest/gtest.h>

#include "pc/front_end.h"
#include "pc/machine_reads.h"

namespace {

using namespace handrail;

// Drives the emulated mouse through pc:: calls and checks what the handrail mouse functions make
// of it. Each test powers the machine on first, and the mouse_x, mouse_y and button globals carry
// the result of mouse_poll to the checks.
TEST(Mouse, PollHalvesTheHorizontalPositionAndMasksTheButtons) {
  const struct {
    // Two driver units make one column: 7 gives x 3, the odd unit dropped. Buttons 7 gives left 1
    // and right 2, the third bit ignored.
    int x_units, y_units, buttons;
    std::int32_t x, y, left, right;
  } cases[] = {
      {236, 126, 0, 118, 126, 0, 0}, {2, 1, 1, 1, 1, 1, 0},
      {7, 50, 2, 3, 50, 0, 2},       {639, 199, 3, 319, 199, 1, 2},
      {0, 0, 4, 0, 0, 0, 0},         {100, 5, 7, 50, 5, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x_units);
    pc::power_on();
    ASSERT_EQ(mouse_reset(), 0);
    pc::move_mouse(c.x_units, c.y_units);
    pc::set_mouse_buttons(c.buttons);
    mouse_poll();
    EXPECT_EQ(mouse_x, c.x);
    EXPECT_EQ(mouse_y, c.y);
    EXPECT_EQ(mouse_left, c.left);
    EXPECT_EQ(mouse_right, c.right);
  }
}

TEST(Mouse, LimitsArePassedInDriverUnits) {
  pc::power_on();
  mouse_reset();
  mouse_set_limits(1, 1, 118, 126);
  const pc::MouseLimits limits = pc::mouse_limits();
  // Only the horizontal limits double: column 118 becomes 236, while row 126 is passed as it is.
  EXPECT_EQ(limits.min_x, 2);
  EXPECT_EQ(limits.max_x, 236);
  EXPECT_EQ(limits.min_y, 1);
  EXPECT_EQ(limits.max_y, 126);
  pc::move_mouse(639, 199);
  mouse_poll();
  EXPECT_EQ(mouse_x, 118);
  EXPECT_EQ(mouse_y, 126);
  pc::move_mouse(0, 0);
  mouse_poll();
  EXPECT_EQ(mouse_x, 1);
  EXPECT_EQ(mouse_y, 1);
}

TEST(Mouse, ResetReportsWhetherADriverAnswered) {
  pc::power_on();
  EXPECT_EQ(mouse_reset(), 0);
  EXPECT_EQ(pc::mouse_cursor_flag(), -1);
  pc::set_mouse_installed(false);
  EXPECT_EQ(mouse_reset(), -1);
}

TEST(Mouse, ShowAndHideMoveTheCursorFlag) {
  pc::power_on();
  mouse_reset();
  mouse_show();
  mouse_show();
  // The second show leaves the flag at 0, so a single hide is enough to bring it to -1.
  EXPECT_EQ(pc::mouse_cursor_flag(), 0);
  mouse_hide();
  EXPECT_EQ(pc::mouse_cursor_flag(), -1);
}

TEST(Mouse, WithoutADriverThePollStaysOnAnInteriorCellWithNoButton) {
  pc::power_on();
  pc::set_mouse_installed(false);
  mouse_reset();
  mouse_set_limits(1, 1, 118, 126);
  pc::set_mouse_buttons(3);
  // Stale values, so the checks fail if the poll returns without overwriting them.
  mouse_x = 500;
  mouse_left = 1;
  mouse_poll();
  EXPECT_EQ(mouse_x, NO_DRIVER_X);
  EXPECT_EQ(mouse_y, NO_DRIVER_Y);
  EXPECT_EQ(mouse_left, 0);
  EXPECT_EQ(mouse_right, 0);
}

}  // namespace
