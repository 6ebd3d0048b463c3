// The emulated mouse driver (INT 33h) as front ends and tests see it: the
// physical mouse they move, and the driver state they may read.
#pragma once

#include <cstdint>

namespace pc {

// Driver units in the 320 x 200 mode: two per pixel across, one per row.
constexpr int MOUSE_UNITS_PER_PIXEL_X = 2;
constexpr int MOUSE_FULL_MAX_X = 639;
constexpr int MOUSE_FULL_MAX_Y = 199;

constexpr int MOUSE_BUTTON_LEFT = 1;
constexpr int MOUSE_BUTTON_RIGHT = 2;
constexpr int MOUSE_BUTTON_MIDDLE = 4;

constexpr int CURSOR_SIZE = 16;

// The physical mouse is now at (x_units, y_units) in driver units; the driver
// keeps the pointer inside its limits and moves a shown cursor at once.
void move_mouse(int x_units, int y_units);
// The buttons now held: MOUSE_BUTTON_* bits, in any sum.
void set_mouse_buttons(int buttons);

// With installed false, INT 33h answers nothing, as on a PC without a driver.
void set_mouse_installed(bool installed);

struct MouseLimits {
  int min_x, max_x, min_y, max_y;  // driver units
};

int mouse_x_units();
int mouse_y_units();
int mouse_buttons();
int mouse_cursor_flag();  // 0 shown, negative hidden
MouseLimits mouse_limits();
// Whether the cursor is drawn in the frame buffer right now.
bool mouse_cursor_drawn();
// How often the program called a driver function (0..8) since power-on.
int mouse_function_calls(int function);

// The arrow, one row a word, leftmost pixel in the top bit; hot spot (0, 0).
// A pixel becomes (old AND screen mask) XOR (cursor mask ? 0x0F : 0).
struct CursorShape {
  std::uint16_t screen_mask[CURSOR_SIZE];
  std::uint16_t cursor_mask[CURSOR_SIZE];
};
const CursorShape& cursor_shape();

// The driver's state at power-on: installed, hidden, full limits, centred.
void reset_mouse_hardware();

}  // namespace pc
