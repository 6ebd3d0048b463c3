// Mouse access through the mouse driver, and the last polled mouse state.
#pragma once

#include <cstdint>

namespace handrail {

// Written only by mouse_poll; read by the two modes.
extern std::int32_t mouse_x;      // pixel column: driver position halved
extern std::int32_t mouse_y;      // pixel row
extern std::int32_t mouse_left;   // 1 while held, else 0
extern std::int32_t mouse_right;  // 2 while held, else 0

// Whether the last mouse_reset found a driver. Without one, mouse_poll
// reports the cell NO_DRIVER_X, NO_DRIVER_Y with no button held, so that no
// cell outside the arena's interior can ever reach the grids.
extern bool mouse_driver_present;
constexpr std::int32_t NO_DRIVER_X = 1;
constexpr std::int32_t NO_DRIVER_Y = 1;

// Resets the driver (cursor hidden, limits over the whole screen).
// Returns 0 when a driver answered, -1 when none did. Called by main.
std::int32_t mouse_reset();
// The cursor flag rises by one, to at most 0 (shown).
void mouse_show();
// The cursor flag falls by one; leaving 0 takes the cursor off the screen.
void mouse_hide();
// Fills mouse_x, mouse_y, mouse_left and mouse_right. Called once a pass.
void mouse_poll();
// Confines the pointer to the pixel rectangle (xmin, ymin)-(xmax, ymax).
// Called by main after mouse_reset.
void mouse_set_limits(std::int32_t xmin, std::int32_t ymin, std::int32_t xmax,
                      std::int32_t ymax);

}  // namespace handrail
