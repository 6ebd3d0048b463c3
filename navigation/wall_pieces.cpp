// Wall pieces, numbered by a fill over wall cells only.
#include "navigation/wall_pieces.h"

#include "navigation/cache_limits.h"
#include "navigation/cell_numbers.h"
#include "navigation/kept_wall_pieces.h"
#include "navigation/work_counts.h"

namespace handrail {
namespace {

constexpr std::int32_t OPPOSITE_SIDE[4] = {2, 3, 0, 1};

std::int32_t next_label = 1;
std::int32_t piece_count = 0;
std::int32_t cells_listed = 0;
std::int32_t neighbours_listed = 0;
std::int32_t runs_listed = 0;

// The sides of each cell from which it was listed with the piece there in
// this tick, bits 0..3 in the order of SIDE_STEPS below the tick's number: an
// agent taking a cell it took before in the tick lists it no more.
std::int32_t listed_sides[ARENA_WIDTH][ARENA_HEIGHT];
std::int32_t listing_tick = 0;
constexpr std::int32_t SIDE_BITS = 4;
constexpr std::int32_t LAST_LISTING_TICK = INT32_MAX >> SIDE_BITS;

// Walls not yet filled whose neighbours are still to be looked at.
std::int32_t unvisited[INTERIOR_CELLS];

// Lists (x, y) with the piece on its side `side`, once a tick.
bool list_neighbour(std::int32_t piece, std::int32_t x, std::int32_t y,
                    std::int32_t side) {
  std::int32_t& listed = listed_sides[x][y];
  if (listed >> SIDE_BITS != listing_tick) listed = listing_tick << SIDE_BITS;
  if ((listed & 1 << side) != 0) return true;
  if (neighbours_listed == MOST_LISTED_NEIGHBOURS) {
    wall_pieces_full = true;
    return false;
  }
  listed |= 1 << side;
  const std::int32_t cell = cell_number(x, y);
  neighbour_cell[neighbours_listed] = cell;
  neighbour_next[neighbours_listed] = pieces[piece].first_neighbour;
  pieces[piece].first_neighbour = neighbours_listed++;
  return true;
}

bool is_numbered(std::int32_t x, std::int32_t y) {
  return piece_label[x][y] >= tick_first_label;
}

// Gives a piece that fills a good part of its box its runs, when they are
// long enough on average that writing them costs less than walking the
// cell list: a solid obstacle is a few runs a column. The box is scanned
// once, which costs no more than a few times the piece's cells.
void find_runs(WallPiece& piece) {
  const std::int32_t box_cells =
      (piece.max_x - piece.min_x + 1) * (piece.max_y - piece.min_y + 1);
  if (box_cells > MOST_BOX_CELLS_PER_CELL_FOR_RUNS * piece.cells) return;
  std::int32_t runs = 0;
  for (std::int32_t x = piece.min_x; x <= piece.max_x; ++x) {
    const std::int32_t* labels = piece_label[x];
    for (std::int32_t y = piece.min_y; y <= piece.max_y; ++y) {
      if (labels[y] != piece.label) continue;
      const std::int32_t top = y;
      while (y < piece.max_y && labels[y + 1] == piece.label) ++y;
      if (SHORTEST_MEAN_RUN * (runs + 1) > piece.cells) {
        return;  // too short: keep the list
      }
      run_start[runs_listed + runs] = cell_number(x, top);
      run_length[runs_listed + runs] = y - top + 1;
      ++runs;
    }
  }
  piece.first_run = runs_listed;
  piece.runs = runs;
  runs_listed += runs;
}

// Every label is old, and the pieces' lists are empty.
void number_afresh() {
  if (next_label > INT32_MAX - MOST_PIECES) {  // numbering starts over
    clear_grid(piece_label);
    next_label = 1;
  }
  tick_first_label = next_label;
  piece_count = 0;
  cells_listed = 0;
  runs_listed = 0;
  forget_kept_pieces();
}

}  // namespace

std::int32_t piece_label[ARENA_WIDTH][ARENA_HEIGHT];
std::int32_t tick_first_label = 1;  // the grid's zeros are old
WallPiece pieces[MOST_PIECES];
std::int32_t piece_cells[INTERIOR_CELLS];
std::int32_t run_start[INTERIOR_CELLS];  // at most a run a cell
std::int32_t run_length[INTERIOR_CELLS];
std::int32_t neighbour_cell[MOST_LISTED_NEIGHBOURS];
std::int32_t neighbour_next[MOST_LISTED_NEIGHBOURS];
bool wall_pieces_numbered = false;
bool wall_pieces_full = false;

void wall_pieces_begin_tick(bool keep_if_walls_stay) {
  if (++listing_tick == LAST_LISTING_TICK) {
    clear_grid(listed_sides);
    listing_tick = 1;
  }
  neighbours_listed = 0;
  wall_pieces_numbered = false;
  // Pieces numbered on walls kept in the snapshot, with no list left
  // unfinished, may serve again when the caller finds that worth a look:
  // the tick's first use looks. Until then every label is older than the
  // tick's first.
  const bool may_keep =
      kept_pieces_begin_tick(keep_if_walls_stay && !wall_pieces_full);
  wall_pieces_full = false;
  if (may_keep) {
    tick_first_label = next_label;
    return;
  }
  number_afresh();
}

std::int32_t number_piece(std::int32_t x, std::int32_t y) {
  if (wall_pieces_full) return NO_PIECE;
  if (kept_pieces_check_pending && !kept_pieces_serve()) number_afresh();
  if (is_numbered(x, y)) return piece_label[x][y] - tick_first_label;
  wall_pieces_numbered = true;
  const std::int32_t piece = piece_count++;
  const std::int32_t label = next_label++;
  WallPiece& numbered = pieces[piece];
  numbered = WallPiece{cells_listed, 0, label, x, x, y, y, NO_NEIGHBOUR, 0, 0};
  piece_label[x][y] = label;
  std::int32_t count = 0;
  unvisited[count++] = cell_number(x, y);
  while (count > 0) {
    const std::int32_t cell = unvisited[--count];
    piece_cells[cells_listed++] = cell;
    COUNT_WORK(cells_filled, 1);
    const std::int32_t cx = column_of(cell);
    const std::int32_t cy = row_of(cell);
    numbered.min_x = cx < numbered.min_x ? cx : numbered.min_x;
    numbered.max_x = cx > numbered.max_x ? cx : numbered.max_x;
    numbered.min_y = cy < numbered.min_y ? cy : numbered.min_y;
    numbered.max_y = cy > numbered.max_y ? cy : numbered.max_y;
    for (std::int32_t side = 0; side < 4; ++side) {
      const std::int32_t nx = cx + SIDE_STEPS[side].dx;
      const std::int32_t ny = cy + SIDE_STEPS[side].dy;
      const std::int32_t value = occupancy_grid[nx][ny];
      if (value == WALL_CELL) {
        if (piece_label[nx][ny] != label) {
          piece_label[nx][ny] = label;
          unvisited[count++] = cell_number(nx, ny);
        }
      } else if (value != 0 &&
                 !list_neighbour(piece, nx, ny, OPPOSITE_SIDE[side])) {
        return NO_PIECE;
      }
    }
  }
  numbered.cells = cells_listed - numbered.first_cell;
  find_runs(numbered);
  keep_pieces_if_worth(cells_listed);
  return piece;
}

std::int32_t cells_numbered() { return cells_listed; }

void serve_pieces_again() {
  for (std::int32_t piece = 0; piece < piece_count; ++piece) {
    pieces[piece].first_neighbour = NO_NEIGHBOUR;
  }
  wall_pieces_numbered = true;
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    const std::int32_t x = agents[id].x;
    const std::int32_t y = agents[id].y;
    if (occupancy_grid[x][y] == id) add_to_neighbours_of_pieces(x, y);
  }
}

void add_to_neighbours_of_pieces(std::int32_t x, std::int32_t y) {
  for (std::int32_t side = 0; side < 4; ++side) {
    const std::int32_t nx = x + SIDE_STEPS[side].dx;
    const std::int32_t ny = y + SIDE_STEPS[side].dy;
    if (occupancy_grid[nx][ny] == WALL_CELL && is_numbered(nx, ny)) {
      list_neighbour(piece_label[nx][ny] - tick_first_label, x, y, side);
    }
  }
}

}  // namespace handrail
