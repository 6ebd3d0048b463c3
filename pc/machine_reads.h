// Reads of the emulated PC's inner state, beyond what a front end needs to
// run it: for tests, the inspector and the status lines of dumps. Nothing
// here changes the machine except set_mouse_installed, which tests use to
// stand in for a PC without a mouse driver.
#pragma once

#include <cstdint>

namespace pc {

constexpr int CURSOR_SIZE = 16;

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

}  // namespace pc
