// Line-of-sight test against one agent's marked obstacle.
#pragma once

#include <cstdint>

#include "navigation/blocking_cell_memory.h"
#include "navigation/cell_numbers.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {

namespace line_of_sight_detail {

// The walk itself, remembering where it was blocked: the cell number of
// the first cell holding id, or -1 when none does.
std::int32_t line_walk_blocking_cell(std::int32_t x, std::int32_t y,
                                     std::int32_t goal_x, std::int32_t goal_y,
                                     std::int32_t id);

}  // namespace line_of_sight_detail

// The cell that blocks the line from cell number x * 128 + y to the goal's
// cell number, as a cell number, or -1 when the line is clear: the probe's
// walker, which keeps its cell as a number, asks this way. A blocked line
// is blocked at the cell the line test's memory holds for it afterwards.
inline std::int32_t line_blocking_cell_from_cell(std::int32_t cell,
                                                 std::int32_t goal_cell,
                                                 std::int32_t id) {
  if (cell == goal_cell) return -1;  // no cell on the line
  COUNT_WORK(line_tests, 1);
  COUNT_WORK(line_cells, 1);
  const std::int32_t remembered = remembered_cell_blocking(cell, goal_cell, id);
  if (remembered >= 0) return remembered;
  return line_of_sight_detail::line_walk_blocking_cell(
      column_of(cell), row_of(cell), column_of(goal_cell), row_of(goal_cell),
      id);
}

// 1 when no cell of the straight line from (x, y), excluded, to the goal,
// included, holds id in mark_grid; else 0. Walks the line_step rule, so the
// cells read are those of the leg (x, y) -> goal. Reads mark_grid only:
// occupancy does not matter, and (x, y) == goal gives 1. A line that was
// found blocked from (x, y) to the same goal before is first tested at the
// cell that blocked it then (blocking_cell_memory.h), which answers most
// repeated tests with one read.
// Defined here, so that a probe, which asks once per cell it walks and is
// mostly answered by the remembered cell, has that answer inlined.
inline std::int32_t line_is_clear(std::int32_t x, std::int32_t y,
                                  std::int32_t goal_x, std::int32_t goal_y,
                                  std::int32_t id) {
  return line_blocking_cell_from_cell(cell_number(x, y),
                                      cell_number(goal_x, goal_y), id) < 0
             ? 1
             : 0;
}

}  // namespace handrail
