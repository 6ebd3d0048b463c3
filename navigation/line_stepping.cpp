// Line stepping.
#include "navigation/line_stepping.h"

#include "shell/world_state.h"

namespace handrail {
namespace {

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

std::int32_t line_step(std::int32_t leg_x, std::int32_t leg_y,
                       std::int32_t goal_x, std::int32_t goal_y, std::int32_t x,
                       std::int32_t y, std::int32_t leg_steps,
                       std::int32_t& next_x, std::int32_t& next_y) {
  // In closed form: after k steps the major axis has moved k cells and the
  // minor one floor(k * minor / major), exactly where the walk would be.
  const LineWalk walk = line_walk_begin(leg_x, leg_y, goal_x, goal_y);
  const std::int32_t major = line_walk_length(walk);
  const std::int32_t steps = leg_steps < 0 ? 0 : leg_steps + 1;
  const std::int32_t minor_moved =
      major == 0 ? 0 : steps * (walk.abs_dx + walk.abs_dy - major) / major;
  const bool x_major = walk.abs_dx >= walk.abs_dy;
  next_x = leg_x + walk.step_x * (x_major ? steps : minor_moved);
  next_y = leg_y + walk.step_y * (x_major ? minor_moved : steps);
  return direction_of_move(x, y, next_x, next_y);
}

}  // namespace handrail
