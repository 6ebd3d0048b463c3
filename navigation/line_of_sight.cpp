// Line-of-sight test, with a remembered blocking cell per start cell.
#include "navigation/line_of_sight.h"

#include "navigation/line_stepping.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

// For each start cell, the cell at which the last walk from it stopped on a
// mark, and the goal it walked to. That cell lies on the line from the start
// cell to that goal whatever the grids hold now, so while the goal is the
// same and the cell holds id the line is blocked, and no walk is needed. Any
// other case walks, so the table changes speed only, never an answer; it
// needs no clearing. Both cells are kept as numbers x * 128 + y in one
// value, goal above blocking cell, so that the table (60 KB) stays in the
// cache beside the grids. Its initial zeros name the goal (0, 0) as both
// goal and blocking cell, which is on every line to it.
static_assert(ARENA_HEIGHT == 128 && ARENA_WIDTH * ARENA_HEIGHT <= 1 << 14);
constexpr std::int32_t CELL_BITS = 14;
std::int32_t last_blocking_cell[ARENA_WIDTH][ARENA_HEIGHT];

std::int32_t cell_number(std::int32_t x, std::int32_t y) { return x << 7 | y; }

}  // namespace

std::int32_t line_is_clear(std::int32_t x, std::int32_t y, std::int32_t goal_x,
                           std::int32_t goal_y, std::int32_t id) {
  if (x == goal_x && y == goal_y) return 1;  // no cell on the line
  COUNT_WORK(line_tests, 1);
  COUNT_WORK(line_cells, 1);
  std::int32_t& remembered = last_blocking_cell[x][y];
  const std::int32_t goal = cell_number(goal_x, goal_y);
  if (remembered >> CELL_BITS == goal) {
    const std::int32_t blocking = remembered & ((1 << CELL_BITS) - 1);
    if (mark_grid[blocking >> 7][blocking & 127] == id) return 0;
  }
  LineWalk walk = line_walk_begin(x, y, goal_x, goal_y);
  const std::int32_t steps = line_walk_length(walk);
  for (std::int32_t i = 0; i < steps; ++i) {
    line_walk_advance(walk);
    COUNT_WORK(line_cells, 1);
    if (mark_grid[walk.x][walk.y] == id) {
      remembered = goal << CELL_BITS | cell_number(walk.x, walk.y);
      return 0;
    }
  }
  return 1;
}

}  // namespace handrail
