// The arena's geometry as the program walks it, for code outside the
// program that must retrace a step (the inspector's replay of a tick): the
// eight directions, the interior test, and the straight-line walk of legs
// and lines of sight. The walk calls the program's own, so a retraced line
// visits the very cells the program's did.
#pragma once

#include <cstdint>

#include "harness/world_snapshot.h"

namespace harness {

// Direction codes 0..7, clockwise on screen from "up"; y grows downward.
struct DirectionStep {
  std::int32_t dx;
  std::int32_t dy;
};
inline constexpr DirectionStep DIRECTION_STEP[8] = {
    {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
};

inline constexpr bool is_interior(std::int32_t x, std::int32_t y) {
  return x >= INTERIOR_MIN_X && x <= INTERIOR_MAX_X && y >= INTERIOR_MIN_Y &&
         y <= INTERIOR_MAX_Y;
}

// A line of sight from a start cell towards a goal, no step taken yet; the
// fields are the program's walk state, of which x and y are the cell
// reached so far.
struct LineWalk {
  std::int32_t x;
  std::int32_t y;
  std::int32_t step_x;
  std::int32_t step_y;
  std::int32_t abs_dx;
  std::int32_t abs_dy;
  std::int32_t error;
};
LineWalk line_walk_begin(std::int32_t x, std::int32_t y, std::int32_t goal_x,
                         std::int32_t goal_y);
// Steps that reach the goal: max(|dx|, |dy|).
std::int32_t line_walk_length(const LineWalk& walk);
void line_walk_advance(LineWalk& walk);

// The cell of the leg (leg_x, leg_y) -> (goal_x, goal_y) reached after
// leg_steps + 1 steps from the leg start, written to next_x, next_y; returns
// the direction code of the move from (x, y) into it, -1 when the two
// coincide or are more than one cell apart.
std::int32_t line_step(std::int32_t leg_x, std::int32_t leg_y,
                       std::int32_t goal_x, std::int32_t goal_y, std::int32_t x,
                       std::int32_t y, std::int32_t leg_steps,
                       std::int32_t& next_x, std::int32_t& next_y);

}  // namespace harness
