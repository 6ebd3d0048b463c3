// Line stepping: the cells of a straight leg, one integer step at a time.
#pragma once

#include <cstdint>

#include "shell/world_state.h"

namespace handrail {

// A walk from a start cell towards a goal. The minor coordinate moves on the
// step at which the accumulated minor magnitude reaches the major one (error
// starts at 0, threshold >=), so after k steps the minor axis has moved
// floor(k * minor / major) cells. x is the major axis when |dx| >= |dy|.
// line_is_clear walks with this rule and line_step computes where it lands
// in closed form, so a leg and a line of sight between the same end points
// visit the same cells.
struct LineWalk {
  std::int32_t x;  // the cell reached so far
  std::int32_t y;
  std::int32_t step_x;  // sign of dx
  std::int32_t step_y;  // sign of dy
  std::int32_t abs_dx;
  std::int32_t abs_dy;
  std::int32_t error;
};

// A walk standing on (x, y), aimed at (goal_x, goal_y), no step taken yet.
inline LineWalk line_walk_begin(std::int32_t x, std::int32_t y,
                                std::int32_t goal_x, std::int32_t goal_y) {
  const std::int32_t dx = goal_x - x;
  const std::int32_t dy = goal_y - y;
  return LineWalk{x,
                  y,
                  (dx > 0) - (dx < 0),
                  (dy > 0) - (dy < 0),
                  dx < 0 ? -dx : dx,
                  dy < 0 ? -dy : dy,
                  0};
}

// Steps the walk that reach the goal: max(|dx|, |dy|).
inline std::int32_t line_walk_length(const LineWalk& walk) {
  return walk.abs_dx >= walk.abs_dy ? walk.abs_dx : walk.abs_dy;
}

// Where a walk that has taken no step stands after `steps` steps, in closed
// form: the major axis has moved `steps` cells and the minor one
// floor(steps * minor / major), exactly where the walk would be; error is
// the rule's error term there, the remainder. steps * 125 must fit in 32
// bits.
struct LinePosition {
  std::int32_t x;
  std::int32_t y;
  std::int32_t error;
};
inline LinePosition line_position_after(const LineWalk& walk,
                                        std::int32_t steps) {
  const bool x_major = walk.abs_dx >= walk.abs_dy;
  const std::int32_t major = x_major ? walk.abs_dx : walk.abs_dy;
  const std::int32_t moved = steps * (x_major ? walk.abs_dy : walk.abs_dx);
  const std::int32_t minor_moved = major == 0 ? 0 : moved / major;
  return LinePosition{walk.x + walk.step_x * (x_major ? steps : minor_moved),
                      walk.y + walk.step_y * (x_major ? minor_moved : steps),
                      moved - minor_moved * major};
}

// One step of the rule. Stepping on past the goal repeats the same pattern.
// Defined here so that the line-of-sight walk, one call per cell, inlines it.
inline void line_walk_advance(LineWalk& walk) {
  if (walk.abs_dx >= walk.abs_dy) {
    walk.x += walk.step_x;
    walk.error += walk.abs_dy;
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

// The direction code of the move from (x, y) to (to_x, to_y); -1 when the
// two coincide or lie more than one cell apart.
inline std::int32_t direction_of_move(std::int32_t x, std::int32_t y,
                                      std::int32_t to_x, std::int32_t to_y) {
  const std::int32_t delta_x = to_x - x;
  const std::int32_t delta_y = to_y - y;
  if (delta_x < -1 || delta_x > 1 || delta_y < -1 || delta_y > 1) return -1;
  return DIRECTION_OF_DELTA[(delta_y + 1) * 3 + (delta_x + 1)];
}

// The cell of the leg (leg_x, leg_y) -> (goal_x, goal_y) reached after
// leg_steps + 1 steps from the leg start (the leg start itself when
// leg_steps < 0), written to next_x, next_y always. Returns the direction
// code of the move from (x, y) into that cell, -1 when the two coincide.
// The caller stands on the cell reached after leg_steps steps; for a current
// cell more than one cell away the result is -1 as well. Costs the same for
// every leg_steps; (leg_steps + 1) * 125 must fit in 32 bits.
std::int32_t line_step(std::int32_t leg_x, std::int32_t leg_y,
                       std::int32_t goal_x, std::int32_t goal_y, std::int32_t x,
                       std::int32_t y, std::int32_t leg_steps,
                       std::int32_t& next_x, std::int32_t& next_y);

}  // namespace handrail
