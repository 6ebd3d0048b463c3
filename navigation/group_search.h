// Answers: the cells reference::mark_obstacle(x, y, id) marks, by pieces.
// Invariant: the tick's pieces list every agent's cell beside them.
// Stale once any cell changes: kept_group.h keeps the last group up to date.
//
// The search by pieces: an obstacle is a few wall pieces joined by the
// agents' cells between them, so from its start the search goes from an
// agent's cell to its four neighbours and from a piece to the listed cells
// beside it that still hold agents, and writes its id into each piece found
// and each agent's cell. Its work is the group's agents and its pieces'
// neighbours, not its cells. The lists of what it found, in the order
// found, are also its queues, which go on from where they stopped when
// cells join the group later (kept_group.h).
#pragma once

#include <cstdint>

#include "navigation/cache_limits.h"
#include "navigation/wall_pieces.h"
#include "shell/world_state.h"

namespace handrail {

namespace group_search_detail {

// A piece or cell is in the group while its stamp holds the search's
// number: a cell that leaves loses its stamp and stays listed.
extern std::int32_t search_number;
extern std::int32_t piece_searched[MOST_PIECES];
extern std::int32_t cell_searched[ARENA_WIDTH][ARENA_HEIGHT];

}  // namespace group_search_detail

// Finds the group of the occupied cell (x, y) afresh; false when the tick's
// pieces cannot serve or the cell list is full (the caller fills).
bool find_group(std::int32_t x, std::int32_t y);

// Finds the groups of the occupied side neighbours of the free cell (x, y)
// afresh, as one search; false as find_group.
bool find_groups_round_free_cell(std::int32_t x, std::int32_t y);

// Whether the cell (x, y), a wall or an agent's cell, or a member's cell
// freed since, is in the group found last. Inlined into the kept group's
// ring test, which asks it for every neighbour.
inline bool in_group(std::int32_t x, std::int32_t y) {
  using namespace group_search_detail;
  if (occupancy_grid[x][y] != WALL_CELL) {
    return cell_searched[x][y] == search_number;
  }
  const std::int32_t piece = piece_label[x][y] - tick_first_label;
  return piece >= 0 && piece_searched[piece] == search_number;
}

// The occupied cell (x, y), beside the group, joins it with every occupied
// cell it joins to it; false as find_group.
bool join_to_group(std::int32_t x, std::int32_t y);

// The member (x, y), just freed, leaves the group found last.
inline void leave_group(std::int32_t x, std::int32_t y) {
  group_search_detail::cell_searched[x][y] = 0;  // no search's number
}

// Writes id into every cell of the group found last.
void write_group(std::int32_t id);

// How many cells the group found last holds (or a few more: cells that
// left stay counted).
std::int32_t cells_of_group_found();

}  // namespace handrail
