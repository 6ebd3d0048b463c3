// The search by pieces, its stamps and its lists.
#include "navigation/group_search.h"

#include "navigation/cache_limits.h"
#include "navigation/cell_numbers.h"
#include "navigation/mark_clearing.h"
#include "navigation/wall_pieces.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

bool is_agent(std::int32_t value) { return value != 0 && value != WALL_CELL; }

using namespace group_search_detail;

// The cell list holds the group's first cells and one more for each cell
// joined later.
std::int32_t found_piece[MOST_PIECES];
std::int32_t found_cell[MOST_GROUP_CELLS_LISTED];
std::int32_t pieces_found = 0;
std::int32_t cells_found = 0;
std::int32_t next_piece = 0;  // the queues' heads
std::int32_t next_cell = 0;

void begin_search() {
  if (search_number == INT32_MAX) {  // numbering starts over
    clear_grid(cell_searched);
    for (std::int32_t& searched : piece_searched) searched = 0;
    search_number = 0;
  }
  ++search_number;
  pieces_found = 0;
  cells_found = 0;
  next_piece = 0;
  next_cell = 0;
}

void find_piece(std::int32_t piece) {
  if (piece_searched[piece] == search_number) return;
  piece_searched[piece] = search_number;
  found_piece[pieces_found++] = piece;
}

// False when the list is full, which a tick of agent steps never makes it
// (a cell is listed again only after it left and an agent took it again,
// and the taken cells a group may wait for are few), but reports of cells
// taken without end would.
bool find_cell(std::int32_t x, std::int32_t y) {
  if (cell_searched[x][y] == search_number) return true;
  if (cells_found == MOST_GROUP_CELLS_LISTED) return false;
  cell_searched[x][y] = search_number;
  found_cell[cells_found++] = cell_number(x, y);
  return true;
}

// Finds the occupied cell (x, y): a wall's piece, or an agent's cell;
// false when the tick's pieces cannot serve or the cell list is full.
bool find_occupied(std::int32_t x, std::int32_t y) {
  if (occupancy_grid[x][y] != WALL_CELL) return find_cell(x, y);
  const std::int32_t piece = piece_of_wall(x, y);
  if (piece == NO_PIECE) return false;
  find_piece(piece);
  return true;
}

// Runs the search's queues dry; false, with the lists unfinished, when the
// tick's pieces cannot serve.
bool search_on() {
  while (next_piece < pieces_found || next_cell < cells_found) {
    while (next_cell < cells_found) {
      const std::int32_t cell = found_cell[next_cell++];
      COUNT_WORK(connectivity_cells, 1);
      for (const DirectionStep& side : SIDE_STEPS) {
        const std::int32_t nx = column_of(cell) + side.dx;
        const std::int32_t ny = row_of(cell) + side.dy;
        // find_occupied, with the value read once: this is the loop that
        // a marking's search spends its time in.
        const std::int32_t value = occupancy_grid[nx][ny];
        if (value == WALL_CELL) {
          const std::int32_t piece = piece_of_wall(nx, ny);
          if (piece == NO_PIECE) return false;
          find_piece(piece);
        } else if (value != 0 && !find_cell(nx, ny)) {
          return false;
        }
      }
    }
    while (next_piece < pieces_found) {
      const WallPiece& piece = pieces[found_piece[next_piece++]];
      for (std::int32_t n = piece.first_neighbour; n != NO_NEIGHBOUR;
           n = neighbour_next[n]) {
        COUNT_WORK(connectivity_cells, 1);
        const std::int32_t nx = column_of(neighbour_cell[n]);
        const std::int32_t ny = row_of(neighbour_cell[n]);
        if (is_agent(occupancy_grid[nx][ny]) && !find_cell(nx, ny)) {
          return false;
        }
      }
    }
  }
  return true;
}

// Writes id into every cell of a piece: down its runs where it has them,
// else cell by cell from its list.
void write_piece(const WallPiece& piece, std::int32_t id) {
  COUNT_WORK(cells_rewritten, piece.cells);
  if (piece.runs != 0) {
    write_marks_of_runs(run_start + piece.first_run,
                        run_length + piece.first_run, piece.runs, piece.min_x,
                        piece.max_x, id);
    return;
  }
  write_marks_of_cells(piece_cells + piece.first_cell, piece.cells, piece.min_x,
                       piece.max_x, id);
}

}  // namespace

namespace group_search_detail {

std::int32_t search_number = 0;
std::int32_t piece_searched[MOST_PIECES];
std::int32_t cell_searched[ARENA_WIDTH][ARENA_HEIGHT];

}  // namespace group_search_detail

bool find_group(std::int32_t x, std::int32_t y) {
  begin_search();
  return find_occupied(x, y) && search_on();
}

bool find_groups_round_free_cell(std::int32_t x, std::int32_t y) {
  begin_search();
  for (const DirectionStep& side : SIDE_STEPS) {
    const std::int32_t nx = x + side.dx;
    const std::int32_t ny = y + side.dy;
    if (occupancy_grid[nx][ny] != 0 && !find_occupied(nx, ny)) return false;
  }
  return search_on();
}

bool join_to_group(std::int32_t x, std::int32_t y) {
  return find_cell(x, y) && search_on();
}

void write_group(std::int32_t id) {
  for (std::int32_t i = 0; i < pieces_found; ++i) {
    write_piece(pieces[found_piece[i]], id);
  }
  for (std::int32_t i = 0; i < cells_found; ++i) {
    const std::int32_t x = column_of(found_cell[i]);
    const std::int32_t y = row_of(found_cell[i]);
    if (cell_searched[x][y] != search_number) continue;  // left since
    write_mark(found_cell[i], id);
  }
}

std::int32_t cells_of_group_found() {
  std::int32_t cells = cells_found;  // or a few more
  for (std::int32_t i = 0; i < pieces_found; ++i) {
    cells += pieces[found_piece[i]].cells;
  }
  return cells;
}

}  // namespace handrail
