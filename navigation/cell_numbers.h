// A cell as one number, x * 128 + y: a column is 128 cells, so the number
// splits back by a shift and a mask. Used where cells are queued, listed or
// packed into tables; the one definition of the navigation's cell helpers.
#pragma once

#include <cstdint>

#include "shell/world_state.h"

namespace handrail {

static_assert(ARENA_HEIGHT == 128);

constexpr std::int32_t cell_number(std::int32_t x, std::int32_t y) {
  return x << 7 | y;
}
constexpr std::int32_t column_of(std::int32_t cell) { return cell >> 7; }
constexpr std::int32_t row_of(std::int32_t cell) { return cell & 127; }

// The interior's cells: every wall and every agent lies there (the border
// ring is free), so a table of what one group, fill or tick holds needs no
// more entries.
constexpr std::int32_t INTERIOR_CELLS = (INTERIOR_MAX_X - INTERIOR_MIN_X + 1) *
                                        (INTERIOR_MAX_Y - INTERIOR_MIN_Y + 1);
static_assert(INTERIOR_CELLS == 14868);

// The four side neighbours, up, right, down, left: the cells a group is
// joined through.
inline constexpr DirectionStep SIDE_STEPS[4] = {
    {0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// The same steps as the difference each makes to a cell's number.
constexpr std::int32_t cell_step(const DirectionStep& step) {
  return step.dx * ARENA_HEIGHT + step.dy;
}
inline constexpr std::int32_t SIDE_CELL_STEPS[4] = {
    cell_step(SIDE_STEPS[0]), cell_step(SIDE_STEPS[1]),
    cell_step(SIDE_STEPS[2]), cell_step(SIDE_STEPS[3])};

}  // namespace handrail
