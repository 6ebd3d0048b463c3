// Answers: reference::line_is_clear's 0 (blocked), after one read.
// Invariant: a cell remembered for a start and goal lies on their line.
// Never stale (it serves only while its cell holds the id); fed by the walk.
//
// For each start cell, the cell at which the last walk from it stopped on a
// mark, and the goal it walked to. That cell lies on the line from the start
// cell to that goal whatever the grids hold now, so while the goal is the
// same and the cell holds id the line is blocked, and no walk is needed. Any
// other case walks, so the table changes speed only, never an answer; it
// needs no clearing. Both cells are kept as cell numbers in one value, goal
// above blocking cell, so that the table (60 KB) stays in the cache beside
// the grids. Its initial zeros name the goal (0, 0) as both goal and
// blocking cell, which is on every line to it.
#pragma once

#include <cstdint>

#include "navigation/cell_numbers.h"
#include "shell/world_state.h"

namespace handrail {

namespace blocking_cell_detail {

static_assert(ARENA_WIDTH * ARENA_HEIGHT <= 1 << 14);
inline constexpr std::int32_t CELL_BITS = 14;
extern std::int32_t last_blocking_cell[ARENA_WIDTH][ARENA_HEIGHT];

}  // namespace blocking_cell_detail

// The cell number of the cell at which the last walk from (x, y) to the goal
// met a mark: a cell of the line from (x, y) to the goal. -1 when the last
// walk from (x, y) went to another goal.
inline std::int32_t remembered_blocking_cell(std::int32_t x, std::int32_t y,
                                             std::int32_t goal_x,
                                             std::int32_t goal_y) {
  using namespace blocking_cell_detail;
  const std::int32_t remembered = last_blocking_cell[x][y];
  if (remembered >> CELL_BITS != cell_number(goal_x, goal_y)) return -1;
  return remembered & ((1 << CELL_BITS) - 1);
}

// The cell remembered for the walk from cell number `cell` to the goal's
// cell number, when it holds id: then the line is blocked there. Else -1.
inline std::int32_t remembered_cell_blocking(std::int32_t cell,
                                             std::int32_t goal_cell,
                                             std::int32_t id) {
  using namespace blocking_cell_detail;
  const std::int32_t remembered = (&last_blocking_cell[0][0])[cell];
  if (remembered >> CELL_BITS != goal_cell) return -1;
  const std::int32_t blocking = remembered & ((1 << CELL_BITS) - 1);
  return (&mark_grid[0][0])[blocking] == id ? blocking : -1;
}

// The walk from (x, y) to the goal met a mark at the cell numbered blocking.
inline void remember_blocking_cell(std::int32_t x, std::int32_t y,
                                   std::int32_t goal_x, std::int32_t goal_y,
                                   std::int32_t blocking) {
  using namespace blocking_cell_detail;
  last_blocking_cell[x][y] =
      cell_number(goal_x, goal_y) << CELL_BITS | blocking;
}

}  // namespace handrail
