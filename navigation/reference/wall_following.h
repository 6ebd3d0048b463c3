// Wall following: one step around the obstacle marked with an agent's id,
// keeping a hand on it.
#pragma once

#include <cstdint>

namespace handrail::reference {

// One step keeping the obstacle (cells holding id in mark_grid) on the left,
// the counter-clockwise side. Moves are tried clockwise from 90 degrees left
// of heading; a move qualifies when its cell is free in occupancy_grid and
// the neighbour just counter-clockwise of it, around (x, y), holds id.
// Returns the direction of the move and writes the move cell to next_x,
// next_y and that neighbour to wall_x, wall_y; returns -1 and writes nothing
// when none of the eight qualifies. Reads only the eight neighbours of
// (x, y), which must be interior; the move cell may be on the border ring.
// heading is a direction code 0..7. Writes neither grid.
std::int32_t wall_step_left(std::int32_t x, std::int32_t y,
                            std::int32_t heading, std::int32_t id,
                            std::int32_t& next_x, std::int32_t& next_y,
                            std::int32_t& wall_x, std::int32_t& wall_y);

// The mirror image: obstacle on the right, moves tried counter-clockwise
// from 90 degrees right of heading, each tested against its clockwise
// neighbour.
std::int32_t wall_step_right(std::int32_t x, std::int32_t y,
                             std::int32_t heading, std::int32_t id,
                             std::int32_t& next_x, std::int32_t& next_y,
                             std::int32_t& wall_x, std::int32_t& wall_y);

// wall_step_left for FOLLOW_LEFT, wall_step_right for FOLLOW_RIGHT.
std::int32_t wall_step(std::int32_t side, std::int32_t x, std::int32_t y,
                       std::int32_t heading, std::int32_t id,
                       std::int32_t& next_x, std::int32_t& next_y,
                       std::int32_t& wall_x, std::int32_t& wall_y);

}  // namespace handrail::reference
