// The mouse driver's functions: reset, limits, position and buttons, the
// cursor flag, and a machine without a driver.
#include <gtest/gtest.h>

#include "pc/front_end.h"
#include "pc/interrupts.h"
#include "pc/machine_reads.h"

namespace {

// Leaves bx at its initial value; a test that needs a chosen bx fills the registers itself.
pc::Registers call(std::uint16_t function, std::uint16_t cx = 0,
                   std::uint16_t dx = 0) {
  pc::Registers regs;
  regs.ax = function;
  regs.cx = cx;
  regs.dx = dx;
  pc::int33(regs);
  return regs;
}

TEST(MouseDriver, ResetRestoresTheDefaultsAndReportsTheDriver) {
  pc::power_on();
  // Limits, cursor flag and position are all moved off their defaults first, so the checks below
  // can only pass if the reset restores them.
  call(0x07, 10, 20);
  call(0x01);
  pc::move_mouse(15, 3);
  const pc::Registers reset = call(0x00);
  EXPECT_EQ(reset.ax, 0xFFFF);
  EXPECT_EQ(pc::mouse_cursor_flag(), -1);
  const pc::MouseLimits limits = pc::mouse_limits();
  EXPECT_EQ(limits.min_x, 0);
  EXPECT_EQ(limits.max_x, 639);
  EXPECT_EQ(limits.min_y, 0);
  EXPECT_EQ(limits.max_y, 199);
  // The pointer returns to the middle of the default ranges: 640 / 2 and 200 / 2.
  EXPECT_EQ(pc::mouse_x_units(), 320);
  EXPECT_EQ(pc::mouse_y_units(), 100);
}

// Setting limits moves a pointer that is outside them at once: from 320, the range 2 to 236 pulls
// it to 236 and 400 to 500 pushes it to 400. Limits given in the wrong order are swapped.
TEST(MouseDriver, LimitsClampAtOnceAndFromThenOn) {
  struct Case {
    std::uint16_t min, max;
    int moved_to;   // pointer after the limits, from 320
    int low, high;  // where moves to -1000 and to 1000 end
  };
  const Case horizontal[] = {
      {2, 236, 236, 2, 236},
      {236, 2, 236, 2, 236},  // swapped
      {400, 500, 400, 400, 500},
      {0xFFF6, 5, 5, -10, 5},  // signed 16-bit: -10..5
  };
  for (const Case& c : horizontal) {
    SCOPED_TRACE(c.min);
    pc::power_on();
    call(0x07, c.min, c.max);
    EXPECT_EQ(pc::mouse_x_units(), c.moved_to);
    pc::move_mouse(-1000, 50);
    EXPECT_EQ(pc::mouse_x_units(), c.low);
    pc::move_mouse(1000, 50);
    EXPECT_EQ(pc::mouse_x_units(), c.high);
  }
  pc::power_on();
  // Also given swapped. The pointer starts at 100, inside 1 to 126, so it stays put until a move
  // goes beyond either end.
  call(0x08, 126, 1);
  EXPECT_EQ(pc::mouse_y_units(), 100);
  pc::move_mouse(100, 300);
  EXPECT_EQ(pc::mouse_y_units(), 126);
  pc::move_mouse(100, 0);
  EXPECT_EQ(pc::mouse_y_units(), 1);
}

TEST(MouseDriver, ReportsPositionAndAllButtons) {
  pc::power_on();
  pc::move_mouse(477, 33);
  pc::set_mouse_buttons(pc::MOUSE_BUTTON_LEFT | pc::MOUSE_BUTTON_MIDDLE);
  const pc::Registers status = call(0x03);
  EXPECT_EQ(status.cx, 477);
  EXPECT_EQ(status.dx, 33);
  // Left is bit 0 and middle is bit 2: 1 + 4 = 5.
  EXPECT_EQ(status.bx, 5);
}

TEST(MouseDriver, ShowsDoNotAddUpBeyondVisibleButHidesDo) {
  pc::power_on();
  call(0x00);
  // The steps share one flag, so their order matters. A show at 0 stays at 0, while two hides go
  // down to -2 and need two shows to come back.
  const struct {
    std::uint16_t function;
    int flag_after;
  } steps[] = {{0x01, 0},  {0x01, 0}, {0x02, -1}, {0x02, -2},
               {0x01, -1}, {0x01, 0}, {0x00, -1}};
  for (const auto& step : steps) {
    call(step.function);
    EXPECT_EQ(pc::mouse_cursor_flag(), step.flag_after);
  }
}

TEST(MouseDriver, WithoutADriverEveryCallReturnsUnchanged) {
  pc::power_on();
  pc::set_mouse_installed(false);
  for (std::uint16_t function : {0x00, 0x01, 0x03, 0x07}) {
    // Recognisable values in the registers reveal any write. For function 0 the unchanged ax is
    // what tells a program there is no driver, since a present one answers 0xFFFF.
    pc::Registers regs;
    regs.ax = function;
    regs.bx = 0x1111;
    regs.cx = 0x2222;
    regs.dx = 0x3333;
    pc::int33(regs);
    EXPECT_EQ(regs.ax, function);
    EXPECT_EQ(regs.bx, 0x1111);
    EXPECT_EQ(regs.cx, 0x2222);
    EXPECT_EQ(regs.dx, 0x3333);
  }
  // Function 0x01 was among the calls, yet the flag has not risen to 0.
  EXPECT_EQ(pc::mouse_cursor_flag(), -1);
}

}  // namespace
