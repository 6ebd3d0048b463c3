// Line-of-sight test: the walk, when the remembered blocking cell does not
// answer.
#include "navigation/line_of_sight.h"

#include "navigation/line_stepping.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail::line_of_sight_detail {

// Walks the line cell by cell when the remembered cell gives no answer, and stores the first
// blocking cell for later tests of the same line.
std::int32_t line_walk_blocking_cell(std::int32_t x, std::int32_t y,
                                     std::int32_t goal_x, std::int32_t goal_y,
                                     std::int32_t id) {
  LineWalk walk = line_walk_begin(x, y, goal_x, goal_y);
  const std::int32_t steps = line_walk_length(walk);
  for (std::int32_t i = 0; i < steps; ++i) {
    // Advancing before the test leaves out the start and includes the goal: (0, 0) to (3, 1) tests
    // (1, 0), (2, 0), (3, 1).
    line_walk_advance(walk);
    COUNT_WORK(line_cells, 1);
    if (mark_grid[walk.x][walk.y] == id) {
      const std::int32_t blocking = cell_number(walk.x, walk.y);
      remember_blocking_cell(x, y, goal_x, goal_y, blocking);
      return blocking;
    }
  }
  // Cell numbers are never negative, so -1 can only mean clear; the memory is left as it was.
  return -1;
}

}  // namespace handrail::line_of_sight_detail

namespace handrail::blocking_cell_detail {

std::int32_t last_blocking_cell[ARENA_WIDTH][ARENA_HEIGHT];

}  // namespace handrail::blocking_cell_detail
