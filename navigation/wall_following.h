// Wall following: one step around the obstacle marked with an agent's id,
// keeping a hand on it. Defined here, so that a probe, which takes one such
// step per cell it walks, has it inlined.
#pragma once

#include <cstdint>

#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {

namespace wall_following_detail {

inline constexpr std::int32_t CLOCKWISE = 1;
inline constexpr std::int32_t COUNTER_CLOCKWISE = 7;  // -1 modulo 8

// Both sides in one loop: the first probe direction, the move's offset from
// its probe and the turn after a failed try are the only differences.
// Direction codes and turns are never negative, so "& 7" is their "% 8",
// without the sign correction a signed remainder costs.
inline std::int32_t wall_step_turning(
    std::int32_t x, std::int32_t y, std::int32_t first_probe, std::int32_t turn,
    std::int32_t id, std::int32_t& next_x, std::int32_t& next_y,
    std::int32_t& wall_x, std::int32_t& wall_y) {
  COUNT_WORK(wall_steps, 1);
  std::int32_t probe = first_probe;
  std::int32_t move = (probe + turn) & 7;
  for (std::int32_t tries = 0; tries < 8; ++tries) {
    const std::int32_t probe_x = x + DIRECTION_STEP[probe].dx;
    const std::int32_t probe_y = y + DIRECTION_STEP[probe].dy;
    const std::int32_t move_x = x + DIRECTION_STEP[move].dx;
    const std::int32_t move_y = y + DIRECTION_STEP[move].dy;
    if (mark_grid[probe_x][probe_y] == id &&
        occupancy_grid[move_x][move_y] == 0) {
      next_x = move_x;
      next_y = move_y;
      wall_x = probe_x;
      wall_y = probe_y;
      return move;
    }
    probe = (probe + turn) & 7;
    move = (move + turn) & 7;
  }
  return -1;
}

}  // namespace wall_following_detail

// One step keeping the obstacle (cells holding id in mark_grid) on the left,
// the counter-clockwise side. Moves are tried clockwise from 90 degrees left
// of heading; a move qualifies when its cell is free in occupancy_grid and
// the neighbour just counter-clockwise of it, around (x, y), holds id.
// Returns the direction of the move and writes the move cell to next_x,
// next_y and that neighbour to wall_x, wall_y; returns -1 and writes nothing
// when none of the eight qualifies. Reads only the eight neighbours of
// (x, y), which must be interior; the move cell may be on the border ring.
// heading is a direction code 0..7. Writes neither grid.
inline std::int32_t wall_step_left(std::int32_t x, std::int32_t y,
                                   std::int32_t heading, std::int32_t id,
                                   std::int32_t& next_x, std::int32_t& next_y,
                                   std::int32_t& wall_x, std::int32_t& wall_y) {
  return wall_following_detail::wall_step_turning(
      x, y, (heading + 5) & 7, wall_following_detail::CLOCKWISE, id, next_x,
      next_y, wall_x, wall_y);
}

// The mirror image: obstacle on the right, moves tried counter-clockwise
// from 90 degrees right of heading, each tested against its clockwise
// neighbour.
inline std::int32_t wall_step_right(std::int32_t x, std::int32_t y,
                                    std::int32_t heading, std::int32_t id,
                                    std::int32_t& next_x, std::int32_t& next_y,
                                    std::int32_t& wall_x,
                                    std::int32_t& wall_y) {
  return wall_following_detail::wall_step_turning(
      x, y, (heading + 3) & 7, wall_following_detail::COUNTER_CLOCKWISE, id,
      next_x, next_y, wall_x, wall_y);
}

// wall_step_left for FOLLOW_LEFT, wall_step_right for FOLLOW_RIGHT.
inline std::int32_t wall_step(std::int32_t side, std::int32_t x, std::int32_t y,
                              std::int32_t heading, std::int32_t id,
                              std::int32_t& next_x, std::int32_t& next_y,
                              std::int32_t& wall_x, std::int32_t& wall_y) {
  if (side == FOLLOW_LEFT) {
    return wall_step_left(x, y, heading, id, next_x, next_y, wall_x, wall_y);
  }
  return wall_step_right(x, y, heading, id, next_x, next_y, wall_x, wall_y);
}

}  // namespace handrail
