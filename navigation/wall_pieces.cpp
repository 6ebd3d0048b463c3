// Wall pieces, numbered by a fill over wall cells only.
#include "navigation/wall_pieces.h"

#include "navigation/cell_numbers.h"
#include "navigation/work_counts.h"

namespace handrail {
namespace {

constexpr std::int32_t INTERIOR_CELLS = (INTERIOR_MAX_X - INTERIOR_MIN_X + 1) *
                                        (INTERIOR_MAX_Y - INTERIOR_MIN_Y + 1);

// An agent's cell is listed at most once for each wall beside it when the
// piece is numbered, and again when an agent takes it: a few hundred a
// tick. Grids holding far more agents' ids than that fill the lists, and
// the tick fills its markings instead.
constexpr std::int32_t MOST_NEIGHBOURS = 8192;

constexpr DirectionStep SIDES[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
constexpr std::int32_t OPPOSITE_SIDE[4] = {2, 3, 0, 1};

std::int32_t next_label = 1;
std::int32_t piece_count = 0;
std::int32_t cells_listed = 0;
std::int32_t neighbours_listed = 0;
std::int32_t runs_listed = 0;

// The sides of each cell from which it was listed with the piece there in
// this tick, bits 0..3 in the order of SIDES below the tick's number: an
// agent taking a cell it took before in the tick lists it no more.
std::int32_t listed_sides[ARENA_WIDTH][ARENA_HEIGHT];
std::int32_t listing_tick = 0;
constexpr std::int32_t SIDE_BITS = 4;
constexpr std::int32_t LAST_LISTING_TICK = INT32_MAX >> SIDE_BITS;

// Pieces are kept from tick to tick while the walls stay as they were: a
// tick that numbers this many cells keeps a snapshot of where the walls
// are (1 for a wall), and a later tick's first use of pieces compares the
// grid with it, which costs far less than numbering them again.
constexpr std::int32_t CELLS_WORTH_KEEPING = 2048;
std::int32_t wall_snapshot[ARENA_WIDTH][ARENA_HEIGHT];
bool snapshot_taken = false;
std::int32_t kept_first_label = 1;
bool check_pending = false;

// Walls not yet filled whose neighbours are still to be looked at.
std::int32_t unvisited[INTERIOR_CELLS];

// Lists (x, y) with the piece on its side `side`, once a tick.
bool list_neighbour(std::int32_t piece, std::int32_t x, std::int32_t y,
                    std::int32_t side) {
  std::int32_t& listed = listed_sides[x][y];
  if (listed >> SIDE_BITS != listing_tick) listed = listing_tick << SIDE_BITS;
  if ((listed & 1 << side) != 0) return true;
  if (neighbours_listed == MOST_NEIGHBOURS) {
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
  if (box_cells > 4 * piece.cells) return;
  std::int32_t runs = 0;
  for (std::int32_t x = piece.min_x; x <= piece.max_x; ++x) {
    const std::int32_t* labels = piece_label[x];
    for (std::int32_t y = piece.min_y; y <= piece.max_y; ++y) {
      if (labels[y] != piece.label) continue;
      const std::int32_t top = y;
      while (y < piece.max_y && labels[y + 1] == piece.label) ++y;
      if (4 * (runs + 1) > piece.cells) return;  // too short: keep the list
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
  snapshot_taken = false;
}

// Whether the walls are those the kept pieces were numbered on, and every
// agent's id in the grid is where its record says: the grid is read whole
// in a loop the compiler does several cells at a time.
bool walls_as_kept() {
  const std::int32_t* cells = &occupancy_grid[0][0];
  const std::int32_t* kept = &wall_snapshot[0][0];
  std::int32_t differs = 0;
  std::int32_t agents_in_grid = 0;
  for (std::int32_t i = 0; i < ARENA_WIDTH * ARENA_HEIGHT; ++i) {
    const std::int32_t wall = cells[i] == WALL_CELL;
    differs |= wall ^ kept[i];
    agents_in_grid += (cells[i] != 0) & (wall ^ 1);
  }
  if (differs != 0) return false;
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    agents_in_grid -= occupancy_grid[agents[id].x][agents[id].y] == id;
  }
  return agents_in_grid == 0;
}

// The pieces kept serve this tick: their lists start again from the
// agents' cells.
void serve_kept_pieces() {
  tick_first_label = kept_first_label;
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

void take_snapshot() {
  const std::int32_t* cells = &occupancy_grid[0][0];
  std::int32_t* kept = &wall_snapshot[0][0];
  for (std::int32_t i = 0; i < ARENA_WIDTH * ARENA_HEIGHT; ++i) {
    kept[i] = cells[i] == WALL_CELL;
  }
  kept_first_label = tick_first_label;
  snapshot_taken = true;
}

}  // namespace

std::int32_t piece_label[ARENA_WIDTH][ARENA_HEIGHT];
std::int32_t tick_first_label = 1;  // the grid's zeros are old
WallPiece pieces[MOST_PIECES];
std::int32_t piece_cells[INTERIOR_CELLS];
std::int32_t run_start[INTERIOR_CELLS];  // at most a run a cell
std::int32_t run_length[INTERIOR_CELLS];
std::int32_t neighbour_cell[MOST_NEIGHBOURS];
std::int32_t neighbour_next[MOST_NEIGHBOURS];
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
  check_pending = keep_if_walls_stay && snapshot_taken && !wall_pieces_full;
  wall_pieces_full = false;
  if (check_pending) {
    tick_first_label = next_label;
    return;
  }
  number_afresh();
}

std::int32_t number_piece(std::int32_t x, std::int32_t y) {
  if (wall_pieces_full) return NO_PIECE;
  if (check_pending) {
    check_pending = false;
    if (walls_as_kept()) {
      serve_kept_pieces();
    } else {
      number_afresh();
    }
  }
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
      const std::int32_t nx = cx + SIDES[side].dx;
      const std::int32_t ny = cy + SIDES[side].dy;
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
  if (!snapshot_taken && cells_listed >= CELLS_WORTH_KEEPING) take_snapshot();
  return piece;
}

std::int32_t cells_numbered() { return cells_listed; }

void add_to_neighbours_of_pieces(std::int32_t x, std::int32_t y) {
  for (std::int32_t side = 0; side < 4; ++side) {
    const std::int32_t nx = x + SIDES[side].dx;
    const std::int32_t ny = y + SIDES[side].dy;
    if (occupancy_grid[nx][ny] == WALL_CELL && is_numbered(nx, ny)) {
      list_neighbour(piece_label[nx][ny] - tick_first_label, x, y, side);
    }
  }
}

}  // namespace handrail
