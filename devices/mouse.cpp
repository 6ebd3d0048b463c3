// Mouse access through INT 33h, converting driver units to pixels.
#include "devices/mouse.h"

#include "pc/interrupts.h"

namespace handrail {

// Keeps the last polled mouse state and reaches the driver by filling registers and raising INT
// 33h. mouse_reset records whether a driver answered and mouse_poll acts on that flag, so the
// reset has to come first. Until then the flag is false and a poll gives the fixed no-driver cell.
std::int32_t mouse_x;
std::int32_t mouse_y;
std::int32_t mouse_left;
std::int32_t mouse_right;
bool mouse_driver_present;

namespace {

constexpr std::uint16_t RESET_AND_STATUS = 0x00;
constexpr std::uint16_t SHOW_CURSOR = 0x01;
constexpr std::uint16_t HIDE_CURSOR = 0x02;
constexpr std::uint16_t POSITION_AND_BUTTONS = 0x03;
constexpr std::uint16_t HORIZONTAL_LIMITS = 0x07;
constexpr std::uint16_t VERTICAL_LIMITS = 0x08;

constexpr std::int32_t LEFT_BUTTON_BIT = 1;
constexpr std::int32_t RIGHT_BUTTON_BIT = 2;

pc::Registers call_driver(std::uint16_t function, std::uint16_t cx = 0,
                          std::uint16_t dx = 0) {
  pc::Registers regs;
  regs.ax = function;
  regs.cx = cx;
  regs.dx = dx;
  pc::int33(regs);
  return regs;
}

}  // namespace

std::int32_t mouse_reset() {
  // With no driver the call comes back unchanged, AX still 0.
  const pc::Registers regs = call_driver(RESET_AND_STATUS);
  mouse_driver_present = regs.ax != 0;
  return mouse_driver_present ? 0 : -1;
}

void mouse_show() { call_driver(SHOW_CURSOR); }

void mouse_hide() { call_driver(HIDE_CURSOR); }

void mouse_poll() {
  if (!mouse_driver_present) {
    mouse_x = NO_DRIVER_X;
    mouse_y = NO_DRIVER_Y;
    mouse_left = 0;
    mouse_right = 0;
    return;
  }
  // One call returns position and buttons together, so the four values describe the same moment.
  const pc::Registers regs = call_driver(POSITION_AND_BUTTONS);
  // The driver counts two units to a pixel across, so 638 becomes column 319; rows need no
  // scaling.
  mouse_x = regs.cx / 2;
  mouse_y = regs.dx;
  mouse_left = regs.bx & LEFT_BUTTON_BIT;
  mouse_right = regs.bx & RIGHT_BUTTON_BIT;
}

void mouse_set_limits(std::int32_t xmin, std::int32_t ymin, std::int32_t xmax,
                      std::int32_t ymax) {
  // Doubling undoes the halving in mouse_poll: an xmax of 319 is sent as 638. CX carries the lower
  // limit and DX the upper.
  call_driver(HORIZONTAL_LIMITS, static_cast<std::uint16_t>(2 * xmin),
              static_cast<std::uint16_t>(2 * xmax));
  call_driver(VERTICAL_LIMITS, static_cast<std::uint16_t>(ymin),
              static_cast<std::uint16_t>(ymax));
}

}  // namespace handrail
