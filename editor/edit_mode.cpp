// Edit mode.
#include "editor/edit_mode.h"

#include "devices/keyboard.h"
#include "devices/mouse.h"
#include "devices/screen.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

// The grid cell is written first; the cursor is hidden only around the pixel.
void set_cell(std::int32_t value, std::int32_t colour) {
  occupancy_grid[mouse_x][mouse_y] = value;
  mouse_hide();
  put_pixel(mouse_x, mouse_y, colour);
  mouse_show();
}

}  // namespace

std::int32_t run_edit_mode() {
  while (true) {
    if (key_ready() != 0) return key_read();
    mouse_poll();
    // The mouse limits keep (mouse_x, mouse_y) inside the interior.
    if (mouse_left != 0 && occupancy_grid[mouse_x][mouse_y] == 0) {
      set_cell(WALL_CELL, COLOUR_WALL);
    }
    if (mouse_right != 0 && occupancy_grid[mouse_x][mouse_y] == WALL_CELL) {
      set_cell(0, COLOUR_EMPTY);
    }
  }
}

}  // namespace handrail
