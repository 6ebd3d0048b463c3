// Line-of-sight test.
#include "navigation/reference/line_of_sight.h"

#include "navigation/reference/line_stepping.h"
#include "shell/world_state.h"

namespace handrail::reference {

// Walks the line and stops at the first cell holding id; advancing before each test skips the
// start, so (2, 2) to (5, 2) reads x = 3, 4, 5.
std::int32_t line_is_clear(std::int32_t x, std::int32_t y, std::int32_t goal_x,
                           std::int32_t goal_y, std::int32_t id) {
  LineWalk walk = line_walk_begin(x, y, goal_x, goal_y);
  const std::int32_t steps = line_walk_length(walk);
  for (std::int32_t i = 0; i < steps; ++i) {
    line_walk_advance(walk);
    if (mark_grid[walk.x][walk.y] == id) return 0;
  }
  return 1;
}

}  // namespace handrail::reference
