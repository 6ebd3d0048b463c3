// Wall following: one step around the obstacle marked with an agent's id,
// keeping a hand on it. Defined here, so that a probe, which takes one such
// step per cell it walks, has it inlined.
#pragma once

#include <cstdint>

#include "navigation/cell_numbers.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {

namespace wall_following_detail {

inline constexpr std::int32_t CLOCKWISE = 1;
inline constexpr std::int32_t COUNTER_CLOCKWISE = 7;  // -1 modulo 8

// Each direction's step as the difference it makes to a cell's number
// (cell_numbers.h). The eight steps are listed twice, so that eight tries
// from any first direction, either way round, index the list without
// wrapping.
inline constexpr std::int32_t CELL_STEP_TWICE[16] = {
    cell_step(DIRECTION_STEP[0]), cell_step(DIRECTION_STEP[1]),
    cell_step(DIRECTION_STEP[2]), cell_step(DIRECTION_STEP[3]),
    cell_step(DIRECTION_STEP[4]), cell_step(DIRECTION_STEP[5]),
    cell_step(DIRECTION_STEP[6]), cell_step(DIRECTION_STEP[7]),
    cell_step(DIRECTION_STEP[0]), cell_step(DIRECTION_STEP[1]),
    cell_step(DIRECTION_STEP[2]), cell_step(DIRECTION_STEP[3]),
    cell_step(DIRECTION_STEP[4]), cell_step(DIRECTION_STEP[5]),
    cell_step(DIRECTION_STEP[6]), cell_step(DIRECTION_STEP[7]),
};

// What a wall step tells of the cells it reads: nothing, unless a probe
// lists them (detour_probe.cpp).
struct ReadsUnlisted {
  void read(std::int32_t /*cell*/, std::int32_t /*mark*/) {}
};

// The step from cell number `cell`, trying moves from first_probe + turn
// on, `turn` at a time; returns the move's direction or -1. The loop is
// unrolled with the turn known, so every try is two loads at fixed offsets
// from the cell and one branch. reads.read(cell, mark) is told of each probe
// cell tried and of the move cell, with its mark.
//
// With FREE_IS_UNMARKED a move cell counts as free when it does not hold
// id, and the step reads no occupancy: the same step wherever the cells
// holding id are a group joined by edges that takes in every occupied cell
// beside it, as a probe's are (the marking started from an occupied cell).
// A move cell is tested only beside a cell holding id, with which it shares
// an edge; so it is occupied exactly when it belongs to the group.
template <std::int32_t TURN, bool FREE_IS_UNMARKED = false,
          typename Reads = ReadsUnlisted>
inline std::int32_t wall_step_from_cell(std::int32_t cell,
                                        std::int32_t first_probe,
                                        std::int32_t id, Reads&& reads = {}) {
  static_assert(TURN == CLOCKWISE || TURN == COUNTER_CLOCKWISE);
  COUNT_WORK(wall_steps, 1);
  constexpr std::int32_t sign = TURN == CLOCKWISE ? 1 : -1;
  const std::int32_t* steps =
      CELL_STEP_TWICE + first_probe + (TURN == CLOCKWISE ? 0 : 8);
  const std::int32_t* marks = &mark_grid[0][0];
  const std::int32_t* occupied = &occupancy_grid[0][0];
  for (std::int32_t tries = 0; tries < 8; ++tries) {
    const std::int32_t probe = cell + steps[sign * tries];
    const std::int32_t move = cell + steps[sign * (tries + 1)];
    const std::int32_t probe_mark = marks[probe];
    reads.read(probe, probe_mark);
    // The probe cell holds id and the move cell is free.
    bool moves = false;
    if constexpr (FREE_IS_UNMARKED) {
      moves = (probe_mark == id) & (marks[move] != id);
    } else {
      moves = ((probe_mark ^ id) | occupied[move]) == 0;
    }
    if (moves) {
      reads.read(move, marks[move]);
      return (first_probe + sign * (tries + 1)) & 7;
    }
  }
  return -1;
}

// The first probe of each side, from the heading: 90 degrees to its left
// for a clockwise walk, to its right for a counter-clockwise one, less one
// turn (the first move is one turn past it).
template <std::int32_t TURN>
constexpr std::int32_t first_probe(std::int32_t heading) {
  return (heading + (TURN == CLOCKWISE ? 5 : 3)) & 7;
}

template <std::int32_t TURN>
inline std::int32_t wall_step_turning(std::int32_t x, std::int32_t y,
                                      std::int32_t heading, std::int32_t id,
                                      std::int32_t& next_x,
                                      std::int32_t& next_y,
                                      std::int32_t& wall_x,
                                      std::int32_t& wall_y) {
  const std::int32_t move = wall_step_from_cell<TURN>(
      cell_number(x, y), first_probe<TURN>(heading), id);
  if (move == -1) return -1;
  const std::int32_t probe = (move - TURN) & 7;
  next_x = x + DIRECTION_STEP[move].dx;
  next_y = y + DIRECTION_STEP[move].dy;
  wall_x = x + DIRECTION_STEP[probe].dx;
  wall_y = y + DIRECTION_STEP[probe].dy;
  return move;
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
  return wall_following_detail::wall_step_turning<
      wall_following_detail::CLOCKWISE>(x, y, heading, id, next_x, next_y,
                                        wall_x, wall_y);
}

// The mirror image: obstacle on the right, moves tried counter-clockwise
// from 90 degrees right of heading, each tested against its clockwise
// neighbour.
inline std::int32_t wall_step_right(std::int32_t x, std::int32_t y,
                                    std::int32_t heading, std::int32_t id,
                                    std::int32_t& next_x, std::int32_t& next_y,
                                    std::int32_t& wall_x,
                                    std::int32_t& wall_y) {
  return wall_following_detail::wall_step_turning<
      wall_following_detail::COUNTER_CLOCKWISE>(x, y, heading, id, next_x,
                                                next_y, wall_x, wall_y);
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

// The step of wall_step_left (turn CLOCKWISE) or wall_step_right
// (COUNTER_CLOCKWISE) from cell number x * 128 + y: the move's direction,
// or -1. The move cell is cell + CELL_STEP_TWICE[direction]. reads is told
// of the cells read, as in wall_step_from_cell.
template <std::int32_t TURN, bool FREE_IS_UNMARKED = false,
          typename Reads = wall_following_detail::ReadsUnlisted>
inline std::int32_t wall_step_of_cell(std::int32_t cell, std::int32_t heading,
                                      std::int32_t id, Reads&& reads = {}) {
  return wall_following_detail::wall_step_from_cell<TURN, FREE_IS_UNMARKED>(
      cell, wall_following_detail::first_probe<TURN>(heading), id,
      static_cast<Reads&&>(reads));
}

}  // namespace handrail
