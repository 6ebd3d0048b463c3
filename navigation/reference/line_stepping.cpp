// Line stepping.
#include "navigation/reference/line_stepping.h"

#include "shell/world_state.h"

namespace handrail::reference {
namespace {

// Integer line walking: a walk is set up from two end points and advanced a cell at a time, its
// error carrying the minor axis's unspent progress from step to step. line_step replays such a
// walk from the leg's start to find the next cell.
std::int32_t sign(std::int32_t value) { return (value > 0) - (value < 0); }

std::int32_t magnitude(std::int32_t value) {
  return value < 0 ? -value : value;
}

}  // namespace

LineWalk line_walk_begin(std::int32_t x, std::int32_t y, std::int32_t goal_x,
                         std::int32_t goal_y) {
  const std::int32_t dx = goal_x - x;
  const std::int32_t dy = goal_y - y;
  return LineWalk{x, y, sign(dx), sign(dy), magnitude(dx), magnitude(dy), 0};
}

std::int32_t line_walk_length(const LineWalk& walk) {
  return walk.abs_dx >= walk.abs_dy ? walk.abs_dx : walk.abs_dy;
}

void line_walk_advance(LineWalk& walk) {
  if (walk.abs_dx >= walk.abs_dy) {
    walk.x += walk.step_x;
    walk.error += walk.abs_dy;
    // The minor magnitude never exceeds the major one, so one subtraction brings error back below
    // it. With dx = 5 and dy = 2 error runs 2, 4, 6 -> 1, 3, 5 -> 0: y moves on steps 3 and 5.
    if (walk.error >= walk.abs_dx) {
      walk.error -= walk.abs_dx;
      walk.y += walk.step_y;
    }
  } else {
    walk.y += walk.step_y;
    walk.error += walk.abs_dx;
    if (walk.error >= walk.abs_dy) {
      walk.error -= walk.abs_dy;
      walk.x += walk.step_x;
    }
  }
}

std::int32_t line_step(std::int32_t leg_x, std::int32_t leg_y,
                       std::int32_t goal_x, std::int32_t goal_y, std::int32_t x,
                       std::int32_t y, std::int32_t leg_steps,
                       std::int32_t& next_x, std::int32_t& next_y) {
  LineWalk walk = line_walk_begin(leg_x, leg_y, goal_x, goal_y);
  for (std::int32_t i = 0; i <= leg_steps; ++i) line_walk_advance(walk);
  next_x = walk.x;
  next_y = walk.y;
  const std::int32_t delta_x = walk.x - x;
  const std::int32_t delta_y = walk.y - y;
  // Keeps the lookup to deltas of -1 to 1: (2, 0) would give index 6, the entry of (-1, 1).
  if (magnitude(delta_x) > 1 || magnitude(delta_y) > 1) return -1;
  return DIRECTION_OF_DELTA[(delta_y + 1) * 3 + (delta_x + 1)];
}

}  // namespace handrail::reference
