// Wall following.
#include "navigation/reference/wall_following.h"

#include "shell/world_state.h"

namespace handrail::reference {
namespace {

// Finds one step along a marked obstacle by turning a pair of neighbouring directions round the
// cell, the probe looking for the obstacle and the move for a free cell. The left and right forms
// choose the starting direction and the turn, and wall_step picks between them by side. Turns are
// added modulo 8, so a direction code never goes negative as an index.
constexpr std::int32_t CLOCKWISE = 1;
constexpr std::int32_t COUNTER_CLOCKWISE = 7;  // -1 modulo 8

// Both sides in one loop: the first probe direction, the move's offset from
// its probe and the turn after a failed try are the only differences.
std::int32_t wall_step_turning(std::int32_t x, std::int32_t y,
                               std::int32_t first_probe,
                               std::int32_t move_offset, std::int32_t turn,
                               std::int32_t id, std::int32_t& next_x,
                               std::int32_t& next_y, std::int32_t& wall_x,
                               std::int32_t& wall_y) {
  std::int32_t probe = first_probe;
  // The move lies one turn past its probe, and both advance by the same turn, so the pair stays
  // adjacent through all eight tries.
  std::int32_t move = (probe + move_offset) % 8;
  for (std::int32_t tries = 0; tries < 8; ++tries) {
    const std::int32_t probe_x = x + DIRECTION_STEP[probe].dx;
    const std::int32_t probe_y = y + DIRECTION_STEP[probe].dy;
    const std::int32_t move_x = x + DIRECTION_STEP[move].dx;
    const std::int32_t move_y = y + DIRECTION_STEP[move].dy;
    // The wall test reads marks, so only this agent's obstacle counts, while the move test reads
    // occupancy, so any wall or agent blocks it. The outputs are written only once both hold.
    if (mark_grid[probe_x][probe_y] == id &&
        occupancy_grid[move_x][move_y] == 0) {
      next_x = move_x;
      next_y = move_y;
      wall_x = probe_x;
      wall_y = probe_y;
      return move;
    }
    probe = (probe + turn) % 8;
    move = (move + turn) % 8;
  }
  return -1;
}

}  // namespace

std::int32_t wall_step_left(std::int32_t x, std::int32_t y,
                            std::int32_t heading, std::int32_t id,
                            std::int32_t& next_x, std::int32_t& next_y,
                            std::int32_t& wall_x, std::int32_t& wall_y) {
  // Heading 0 probes 5 first with move 6, which is 90 degrees left; the next tries are 6 with 7,
  // then 7 with 0.
  return wall_step_turning(x, y, (heading + 5) % 8, CLOCKWISE, CLOCKWISE, id,
                           next_x, next_y, wall_x, wall_y);
}

std::int32_t wall_step_right(std::int32_t x, std::int32_t y,
                             std::int32_t heading, std::int32_t id,
                             std::int32_t& next_x, std::int32_t& next_y,
                             std::int32_t& wall_x, std::int32_t& wall_y) {
  // Heading 0 probes 3 first with move 2, which is 90 degrees right; the next tries are 2 with 1,
  // then 1 with 0.
  return wall_step_turning(x, y, (heading + 3) % 8, COUNTER_CLOCKWISE,
                           COUNTER_CLOCKWISE, id, next_x, next_y, wall_x,
                           wall_y);
}

std::int32_t wall_step(std::int32_t side, std::int32_t x, std::int32_t y,
                       std::int32_t heading, std::int32_t id,
                       std::int32_t& next_x, std::int32_t& next_y,
                       std::int32_t& wall_x, std::int32_t& wall_y) {
  if (side == FOLLOW_LEFT) {
    return wall_step_left(x, y, heading, id, next_x, next_y, wall_x, wall_y);
  }
  // Any side other than FOLLOW_LEFT ends up here, with no check that it is FOLLOW_RIGHT.
  return wall_step_right(x, y, heading, id, next_x, next_y, wall_x, wall_y);
}

}  // namespace handrail::reference
