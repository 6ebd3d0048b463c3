// Answers: the walls of reference::mark_obstacle's group, piece by piece.
// Invariant: no wall changes in a tick; lists hold every agent's cell beside.
// Stale at a tick's start (unless kept); fed by wall_pieces_cell_taken.
//
// Wall pieces: the 4-connected groups of wall cells, numbered when a
// marking first meets them (or kept from an earlier tick while the walls
// stay as they were, kept_wall_pieces.h), with the occupied cells beside
// each. Walls stay as they are for the whole tick, so an obstacle is a few
// pieces joined by the agents' cells between them, and finding it again
// after agents have moved takes a look at those cells, not a fill of the
// walls.
#pragma once

#include <cstdint>

#include "navigation/cache_limits.h"
#include "shell/world_state.h"

namespace handrail {

struct WallPiece {
  std::int32_t first_cell;  // its cells are piece_cells[first_cell..+cells)
  std::int32_t cells;
  std::int32_t label;  // what piece_label holds at its cells
  std::int32_t min_x;  // the box its cells lie in
  std::int32_t max_x;
  std::int32_t min_y;
  std::int32_t max_y;
  std::int32_t first_neighbour;  // NO_NEIGHBOUR or an index of neighbour_*
  // 0, or its cells as runs down columns: run_start[first_run..+runs) are
  // the cells that begin them, run_length how many each holds.
  std::int32_t first_run;
  std::int32_t runs;
};

constexpr std::int32_t NO_PIECE = -1;
constexpr std::int32_t NO_NEIGHBOUR = -1;

// The numbering in use: piece_label[x][y] - tick_first_label is the piece
// of wall (x, y) when that is at least 0; anything lower is from a
// numbering dropped since. Cells are numbers x * 128 + y.
extern std::int32_t piece_label[ARENA_WIDTH][ARENA_HEIGHT];
extern std::int32_t tick_first_label;
extern WallPiece pieces[];
extern std::int32_t piece_cells[];
extern std::int32_t run_start[];
extern std::int32_t run_length[];

// Each piece's neighbours: a list, linked by neighbour_next, of cells beside
// it that held an agent when listed. It holds every cell beside the piece
// that holds an agent now, and maybe cells that no longer do (and
// repeats): whoever reads it looks at occupancy_grid.
extern std::int32_t neighbour_cell[];
extern std::int32_t neighbour_next[];

// False from the start of a tick until its first piece is numbered or the
// pieces kept from before serve, so that the reports of taken cells cost
// one read, inlined, in ticks that use none.
extern bool wall_pieces_numbered;

// True once the tick's lists are full: pieces cannot serve until the next.
extern bool wall_pieces_full;

// Called at the start of every tick, before which walls may have changed:
// with keep_if_walls_stay, the pieces numbered before serve again if the
// walls are where they were.
void wall_pieces_begin_tick(bool keep_if_walls_stay);

std::int32_t number_piece(std::int32_t x, std::int32_t y);

// The piece of wall (x, y), numbered now if this tick had not met it yet;
// NO_PIECE when the tick's lists are full, which leaves pieces unusable
// until the next tick (the caller fills instead). A wall is met again and
// again, so that case is inlined.
inline std::int32_t piece_of_wall(std::int32_t x, std::int32_t y) {
  const std::int32_t piece = piece_label[x][y] - tick_first_label;
  if (piece >= 0 && !wall_pieces_full) return piece;
  return number_piece(x, y);
}

// How many wall cells the pieces in use hold so far.
std::int32_t cells_numbered();

// The numbering kept from an earlier tick serves this one (its first label
// is back in tick_first_label): its lists start again from the agents'
// cells.
void serve_pieces_again();

void add_to_neighbours_of_pieces(std::int32_t x, std::int32_t y);

// Called by agent_step just after it set occupancy_grid at (x, y) to an
// agent's id: the pieces beside the cell list it.
inline void wall_pieces_cell_taken(std::int32_t x, std::int32_t y) {
  if (wall_pieces_numbered) add_to_neighbours_of_pieces(x, y);
}

}  // namespace handrail
