// Line-of-sight test against one agent's marked obstacle.
#pragma once

#include <cstdint>

#include "navigation/cell_numbers.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {

namespace line_of_sight_detail {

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
inline constexpr std::int32_t CELL_BITS = 14;
extern std::int32_t last_blocking_cell[ARENA_WIDTH][ARENA_HEIGHT];

// The walk itself, remembering where it was blocked.
std::int32_t line_walk_is_clear(std::int32_t x, std::int32_t y,
                                std::int32_t goal_x, std::int32_t goal_y,
                                std::int32_t id);

}  // namespace line_of_sight_detail

// The cell, as x * 128 + y, at which the last walk from (x, y) to the goal
// met a mark: a cell of the line from (x, y) to the goal. -1 when the last
// walk from (x, y) went to another goal.
inline std::int32_t remembered_blocking_cell(std::int32_t x, std::int32_t y,
                                             std::int32_t goal_x,
                                             std::int32_t goal_y) {
  using namespace line_of_sight_detail;
  const std::int32_t remembered = last_blocking_cell[x][y];
  if (remembered >> CELL_BITS != cell_number(goal_x, goal_y)) return -1;
  return remembered & ((1 << CELL_BITS) - 1);
}

// line_is_clear from cell number x * 128 + y to the goal's cell number:
// the probe's walker, which keeps its cell as a number, asks this way.
inline std::int32_t line_is_clear_from_cell(std::int32_t cell,
                                            std::int32_t goal_cell,
                                            std::int32_t id) {
  using namespace line_of_sight_detail;
  if (cell == goal_cell) return 1;  // no cell on the line
  COUNT_WORK(line_tests, 1);
  COUNT_WORK(line_cells, 1);
  const std::int32_t remembered = (&last_blocking_cell[0][0])[cell];
  if (remembered >> CELL_BITS == goal_cell) {
    const std::int32_t blocking = remembered & ((1 << CELL_BITS) - 1);
    if ((&mark_grid[0][0])[blocking] == id) return 0;
  }
  return line_walk_is_clear(column_of(cell), row_of(cell), column_of(goal_cell),
                            row_of(goal_cell), id);
}

// 1 when no cell of the straight line from (x, y), excluded, to the goal,
// included, holds id in mark_grid; else 0. Walks the line_step rule, so the
// cells read are those of the leg (x, y) -> goal. Reads mark_grid only:
// occupancy does not matter, and (x, y) == goal gives 1. A line that was
// found blocked from (x, y) to the same goal before is first tested at the
// cell that blocked it then, which answers most repeated tests with one read.
// Defined here, so that a probe, which asks once per cell it walks and is
// mostly answered by the remembered cell, has that answer inlined.
inline std::int32_t line_is_clear(std::int32_t x, std::int32_t y,
                                  std::int32_t goal_x, std::int32_t goal_y,
                                  std::int32_t id) {
  return line_is_clear_from_cell(cell_number(x, y), cell_number(goal_x, goal_y),
                                 id);
}

}  // namespace handrail
