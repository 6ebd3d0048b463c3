// Line stepping.
#include "navigation/line_stepping.h"

#include "shell/world_state.h"

namespace handrail {

// Computes a leg's next cell directly from the leg and its step count, with no state kept between
// calls.
std::int32_t line_step(std::int32_t leg_x, std::int32_t leg_y,
                       std::int32_t goal_x, std::int32_t goal_y, std::int32_t x,
                       std::int32_t y, std::int32_t leg_steps,
                       std::int32_t& next_x, std::int32_t& next_y) {
  const LinePosition next =
      line_position_after(line_walk_begin(leg_x, leg_y, goal_x, goal_y),
                          leg_steps < 0 ? 0 : leg_steps + 1);
  next_x = next.x;
  next_y = next.y;
  // The current cell matters only here: an agent off its leg still gets the leg's cell.
  return direction_of_move(x, y, next_x, next_y);
}

}  // namespace handrail
