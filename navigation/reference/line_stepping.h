// Line stepping: the cells of a straight leg, one integer step at a time.
#pragma once

#include <cstdint>

namespace handrail::reference {

// A walk from a start cell towards a goal. The minor coordinate moves on the
// step at which the accumulated minor magnitude reaches the major one (error
// starts at 0, threshold >=), so after k steps the minor axis has moved
// floor(k * minor / major) cells. x is the major axis when |dx| >= |dy|.
// Both line_step and line_is_clear walk with this rule and nothing else, so a
// leg and a line of sight between the same end points visit the same cells.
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
LineWalk line_walk_begin(std::int32_t x, std::int32_t y, std::int32_t goal_x,
                         std::int32_t goal_y);

// Steps the walk that reach the goal: max(|dx|, |dy|).
std::int32_t line_walk_length(const LineWalk& walk);

// One step of the rule. Stepping on past the goal repeats the same pattern.
void line_walk_advance(LineWalk& walk);

// The cell of the leg (leg_x, leg_y) -> (goal_x, goal_y) reached after
// leg_steps + 1 steps from the leg start (the leg start itself when
// leg_steps < 0), written to next_x, next_y always. Returns the direction
// code of the move from (x, y) into that cell, -1 when the two coincide.
// The caller stands on the cell reached after leg_steps steps; for a current
// cell more than one cell away the result is -1 as well.
std::int32_t line_step(std::int32_t leg_x, std::int32_t leg_y,
                       std::int32_t goal_x, std::int32_t goal_y, std::int32_t x,
                       std::int32_t y, std::int32_t leg_steps,
                       std::int32_t& next_x, std::int32_t& next_y);

}  // namespace handrail::reference
