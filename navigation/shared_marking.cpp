// Shared marking over the tick's wall pieces.
#include "navigation/shared_marking.h"

#include "navigation/cell_numbers.h"
#include "navigation/mark_clearing.h"
#include "navigation/wall_pieces.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

constexpr std::int32_t INTERIOR_CELLS = (INTERIOR_MAX_X - INTERIOR_MIN_X + 1) *
                                        (INTERIOR_MAX_Y - INTERIOR_MIN_Y + 1);

constexpr DirectionStep SIDES[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

bool is_agent(std::int32_t value) { return value != 0 && value != WALL_CELL; }

// Cells marked by a fill whose neighbours are still to be looked at; each
// marked cell is pushed once.
std::int32_t unvisited[INTERIOR_CELLS];

// Marks the group from (x, y), free or not, as mark_obstacle does, cell by
// cell. Depth first, as a corridor is then followed to its end before the
// next is begun, which keeps the branches predictable (on winding
// obstacles breadth first took a third longer for the same work). A cell
// holding id is marked already, as id was nowhere before.
void fill(std::int32_t x, std::int32_t y, std::int32_t id) {
  mark_grid[x][y] = id;
  column_unmarked[x] = false;
  std::int32_t count = 0;
  unvisited[count++] = cell_number(x, y);
  while (count > 0) {
    const std::int32_t cell = unvisited[--count];
    COUNT_WORK(cells_filled, 1);
    for (const DirectionStep& side : SIDES) {
      const std::int32_t nx = column_of(cell) + side.dx;
      const std::int32_t ny = row_of(cell) + side.dy;
      if (occupancy_grid[nx][ny] != 0 && mark_grid[nx][ny] != id) {
        mark_grid[nx][ny] = id;
        // A fill reaches a new column only by a step to the side.
        if (side.dx != 0) column_unmarked[nx] = false;
        unvisited[count++] = cell_number(nx, ny);
      }
    }
  }
}

// The group of the last marking by pieces, kept for the next: the pieces
// and the agents' cells it holds, found from the start cell by way of the
// cells beside each piece. The lists, in the order found, are also the
// search's queues, which go on from where they stopped when cells taken
// since join the group. A piece or cell is in the group while its stamp
// holds the search's number: a cell that leaves loses its stamp and stays
// listed, so the cell list holds the group's first cells and one more for
// each cell joined later.
constexpr std::int32_t MOST_TAKEN_CELLS = 4 * AGENT_COUNT;
std::int32_t search_number = 0;
std::int32_t piece_searched[MOST_PIECES];
std::int32_t cell_searched[ARENA_WIDTH][ARENA_HEIGHT];
std::int32_t found_piece[MOST_PIECES];
constexpr std::int32_t MOST_FOUND_CELLS = INTERIOR_CELLS + MOST_TAKEN_CELLS;
std::int32_t found_cell[MOST_FOUND_CELLS];
std::int32_t pieces_found = 0;
std::int32_t cells_found = 0;
std::int32_t next_piece = 0;  // the queues' heads
std::int32_t next_cell = 0;

// Whether the lists hold a group that is still whole: every member
// occupied, and joined to the others, once the cells taken since it was
// last used that are beside it have joined it (group_kept).
std::int32_t taken_cell[MOST_TAKEN_CELLS];
std::int32_t taken_count = 0;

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
  taken_count = 0;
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
  if (cells_found == MOST_FOUND_CELLS) return false;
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

// Whether the occupied cell (x, y) is in the kept group.
bool in_group(std::int32_t x, std::int32_t y) {
  if (occupancy_grid[x][y] != WALL_CELL) {
    return cell_searched[x][y] == search_number;
  }
  const std::int32_t piece = piece_label[x][y] - tick_first_label;
  return piece >= 0 && piece_searched[piece] == search_number;
}

// Runs the search's queues dry; false, with the lists unfinished, when the
// tick's pieces cannot serve.
bool search_on() {
  while (next_piece < pieces_found || next_cell < cells_found) {
    while (next_cell < cells_found) {
      const std::int32_t cell = found_cell[next_cell++];
      COUNT_WORK(connectivity_cells, 1);
      for (const DirectionStep& side : SIDES) {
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

// Finds the group of the occupied cell (x, y) afresh.
bool find_group(std::int32_t x, std::int32_t y) {
  begin_search();
  return find_occupied(x, y) && search_on();
}

// Finds the groups of the occupied side neighbours of the free cell
// (x, y) afresh, as one search.
bool find_groups_round_free_cell(std::int32_t x, std::int32_t y) {
  begin_search();
  for (const DirectionStep& side : SIDES) {
    const std::int32_t nx = x + side.dx;
    const std::int32_t ny = y + side.dy;
    if (occupancy_grid[nx][ny] != 0 && !find_occupied(nx, ny)) return false;
  }
  return search_on();
}

// The mark on an occupied side neighbour of the free cell (x, y), which
// tells a marking from it whether it meets a group met before; 0 when
// none is occupied.
std::int32_t mark_beside_free_cell(std::int32_t x, std::int32_t y) {
  for (const DirectionStep& side : SIDES) {
    if (occupancy_grid[x + side.dx][y + side.dy] != 0) {
      return mark_grid[x + side.dx][y + side.dy];
    }
  }
  return 0;
}

bool beside_group(std::int32_t x, std::int32_t y) {
  for (const DirectionStep& side : SIDES) {
    const std::int32_t nx = x + side.dx;
    const std::int32_t ny = y + side.dy;
    if (occupancy_grid[nx][ny] != 0 && in_group(nx, ny)) return true;
  }
  return false;
}

// Joins to the kept group what the cells taken since its last use join to
// it. Every occupied cell beside a member is one of them or is reached
// from one, so the group is whole again afterwards.
bool join_taken_cells() {
  for (std::int32_t i = 0; i < taken_count; ++i) {
    const std::int32_t x = column_of(taken_cell[i]);
    const std::int32_t y = row_of(taken_cell[i]);
    if (is_agent(occupancy_grid[x][y]) && !in_group(x, y) &&
        beside_group(x, y)) {
      if (!find_cell(x, y) || !search_on()) return false;
    }
  }
  taken_count = 0;
  return true;
}

// Whether the kept group stays joined without its member (x, y), just
// freed, as far as its ring of eight neighbours tells: its side
// neighbours in the group are joined when they lie on one unbroken run of
// occupied cells round the ring, or when every such run holds a wall of
// one piece, which stays whole. Anything else may split the group, and the
// next marking searches afresh.
bool stays_joined_without(std::int32_t x, std::int32_t y) {
  std::int32_t ring = 0;  // bit d: the neighbour in direction code d
  for (std::int32_t d = 0; d < 8; ++d) {
    if (occupancy_grid[x + DIRECTION_STEP[d].dx][y + DIRECTION_STEP[d].dy] !=
        0) {
      ring |= 1 << d;
    }
  }
  if (ring == 0xFF) return true;
  std::int32_t start = 0;  // a free cell, so every run ends before wrapping
  while ((ring & (1 << start)) != 0) ++start;
  std::int32_t side_runs = 0;
  std::int32_t anchored_runs = 0;  // side runs holding a wall of `piece`
  std::int32_t piece = NO_PIECE;
  bool run_has_side = false;
  bool run_anchored = false;
  for (std::int32_t i = 1; i <= 8; ++i) {
    const std::int32_t d = (start + i) % 8;
    if ((ring & (1 << d)) == 0) {
      if (run_has_side) {
        ++side_runs;
        if (run_anchored) ++anchored_runs;
      }
      run_has_side = false;
      run_anchored = false;
      continue;
    }
    const std::int32_t nx = x + DIRECTION_STEP[d].dx;
    const std::int32_t ny = y + DIRECTION_STEP[d].dy;
    run_has_side = run_has_side || d % 2 == 0;  // even codes are sides
    if (occupancy_grid[nx][ny] == WALL_CELL && in_group(nx, ny)) {
      const std::int32_t wall_piece = piece_label[nx][ny] - tick_first_label;
      if (piece == NO_PIECE) piece = wall_piece;
      run_anchored = run_anchored || wall_piece == piece;
    }
  }
  return side_runs <= 1 || anchored_runs == side_runs;
}

// Writes id into every cell of a piece: down its runs where it has them,
// a store after another that the compiler does several at a time, else
// cell by cell from its list.
void write_piece(const WallPiece& piece, std::int32_t id) {
  for (std::int32_t x = piece.min_x; x <= piece.max_x; ++x) {
    column_unmarked[x] = false;  // a piece reaches every column of its box
  }
  COUNT_WORK(cells_rewritten, piece.cells);
  std::int32_t* marks = &mark_grid[0][0];
  if (piece.runs != 0) {
    const std::int32_t end = piece.first_run + piece.runs;
    for (std::int32_t r = piece.first_run; r < end; ++r) {
      std::int32_t* run = marks + run_start[r];
      const std::int32_t length = run_length[r];
      for (std::int32_t k = 0; k < length; ++k) run[k] = id;
    }
    return;
  }
  const std::int32_t* cells = piece_cells + piece.first_cell;
  const std::int32_t count = piece.cells;
  // Unrolled natively, where it takes a fifth of the worst ticks'
  // instructions off; in WebAssembly the plain loop ran a tenth faster.
#if !defined(__wasm__)
#pragma GCC unroll 4
#endif
  for (std::int32_t i = 0; i < count; ++i) marks[cells[i]] = id;
}

// Writes id into every cell of the group found.
void write_group(std::int32_t id) {
  for (std::int32_t i = 0; i < pieces_found; ++i) {
    write_piece(pieces[found_piece[i]], id);
  }
  for (std::int32_t i = 0; i < cells_found; ++i) {
    const std::int32_t x = column_of(found_cell[i]);
    const std::int32_t y = row_of(found_cell[i]);
    if (cell_searched[x][y] != search_number) continue;  // left since
    mark_grid[x][y] = id;
    column_unmarked[x] = false;
  }
}

// How many markings of this tick each agent's marking made of its group,
// its own included, with the tick they count in: a later marking that
// starts on one of its marks meets the same group once more.
struct GroupMarkings {
  std::int32_t tick;
  std::int32_t count;
};
std::int32_t tick_number = 0;
GroupMarkings group_markings[AGENT_COUNT + 1];

// The marking of a group in a tick from which on it is found by pieces
// rather than filled. Numbering a piece costs a little more than filling
// it, and pays only when the group is met again, as it is on layouts
// where agents crowd round one obstacle: after a tick whose pieces saved
// more than they cost, from the first marking on; one marking later after
// each tick whose pieces cost more, so that where groups are met once a
// tick they are filled. Savings are in quarters of a filled cell: a cell
// numbered costs about five, a cell written one.
constexpr std::int32_t FIRST_MARKING_BY_PIECES = 1;
constexpr std::int32_t LAST_MARKING_BY_PIECES = 8;
std::int32_t marking_by_pieces = FIRST_MARKING_BY_PIECES;
std::int32_t savings = 0;

// Cells the tick's markings by pieces wrote: a tick that wrote few would
// not win back the comparison of the walls that keeping its pieces for
// the next tick costs (about as much as writing 16,000 cells).
constexpr std::int32_t CELLS_WORTH_KEEPING_PIECES = 16384;
std::int32_t cells_written_by_pieces = 0;

std::int32_t cells_of_group_found() {
  std::int32_t cells = cells_found;  // or a few more
  for (std::int32_t i = 0; i < pieces_found; ++i) {
    cells += pieces[found_piece[i]].cells;
  }
  return cells;
}

}  // namespace

bool group_kept = false;

void shared_marking_begin_step(bool new_tick) {
  if (!new_tick) return;
  if (savings > 0) marking_by_pieces = FIRST_MARKING_BY_PIECES;
  if (savings < 0 && marking_by_pieces < LAST_MARKING_BY_PIECES) {
    ++marking_by_pieces;
  }
  savings = 0;
  group_kept = false;
  wall_pieces_begin_tick(cells_written_by_pieces >= CELLS_WORTH_KEEPING_PIECES);
  cells_written_by_pieces = 0;
  if (++tick_number == INT32_MAX) {  // numbering starts over
    for (GroupMarkings& markings : group_markings) markings.tick = 0;
    tick_number = 1;
  }
}

void mark_obstacle_shared(std::int32_t x, std::int32_t y, std::int32_t id) {
  COUNT_WORK(markings, 1);
  const bool occupied = occupancy_grid[x][y] != 0;
  const std::int32_t met_last_by =
      occupied ? mark_grid[x][y] : mark_beside_free_cell(x, y);
  const bool met_before = met_last_by != 0;
  const bool counted = met_before && met_last_by <= AGENT_COUNT &&
                       group_markings[met_last_by].tick == tick_number;
  const std::int32_t markings = counted ? group_markings[met_last_by].count + 1
                                : met_before ? 2
                                             : 1;
  group_markings[id] = GroupMarkings{tick_number, markings};
  if (markings < marking_by_pieces) {
    fill(x, y, id);
    return;
  }
  const std::int32_t numbered_before = cells_numbered();
  bool found = false;
  if (occupied) {
    group_kept =
        group_kept && in_group(x, y) ? join_taken_cells() : find_group(x, y);
    found = group_kept;
  } else {
    // The groups round a free start cell, which is marked with them, are
    // one group only when they are joined elsewhere: none is kept.
    found = find_groups_round_free_cell(x, y);
    group_kept = false;
  }
  if (!found) {
    fill(x, y, id);
    return;
  }
  write_group(id);
  if (!occupied) {
    mark_grid[x][y] = id;
    column_unmarked[x] = false;
  }
  const std::int32_t cells = cells_of_group_found();
  savings += 3 * cells - 5 * (cells_numbered() - numbered_before);
  cells_written_by_pieces += cells;
}

void update_group_for_freed_cell(std::int32_t x, std::int32_t y) {
  if (cell_searched[x][y] != search_number) return;
  if (stays_joined_without(x, y)) {
    cell_searched[x][y] = 0;  // no search's number
  } else {
    group_kept = false;
  }
}

void update_group_for_taken_cell(std::int32_t x, std::int32_t y) {
  wall_pieces_cell_taken(x, y);
  if (!group_kept) return;
  if (taken_count == MOST_TAKEN_CELLS) {
    group_kept = false;
    return;
  }
  taken_cell[taken_count++] = cell_number(x, y);
}

}  // namespace handrail
