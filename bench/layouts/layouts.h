// The benchmark layouts, built with the arena builders through the world
// state as the program would leave it: walls in the occupancy grid and on
// screen, agents with their ids, records and goals, each on a fresh leg.
// Shared by the benchmarks and the equivalence test.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// The tick layouts; each ends with every agent on a fresh leg to the layout's
// goal and the cursor shown.
//   open: no walls; agent k + 1 (k = 0..99) at (5 + 5 (k mod 10),
//     8 + 12 (k div 10)), goal (110, 64).
//   enclosed: a closed outline x 49..69, y 54..74 around the goal (59, 64),
//     agents on the 88 cells of the ring just outside it and on 12 cells
//     beyond that ring; every probe finds no way in.
//   comb: an outline along the interior's edge, teeth hanging from row 2, a
//     fan of wall narrowing towards the walled-in goal (59, 124), and agents
//     beside the teeth with a wall nub on each one's first leg cell, so that
//     every probe walks its full limit and finds no route.
void build_open();
void build_enclosed();
void build_comb();

// The marking layouts; nothing else on the grid, no agents.
//   full: every interior cell a wall; marked from FULL_MARK_START.
//   serpentine: walls on the odd columns 1..117, rows 2..125, neighbouring
//     columns joined alternately on row 1 and row 126: one wall, one cell
//     wide, winding across the arena; marked from SERPENTINE_MARK_START.
void build_full_obstacle();
void build_serpentine();
constexpr std::int32_t FULL_MARK_START_X = 60;
constexpr std::int32_t FULL_MARK_START_Y = 64;
constexpr std::int32_t SERPENTINE_MARK_START_X = 1;
constexpr std::int32_t SERPENTINE_MARK_START_Y = 64;

// The arena as text, one line a row: '#' wall, 'a' agent, 'G' the goal of
// agent 1, '.' free; then a line counting walls and agents.
std::string arena_picture();

}  // namespace bench
