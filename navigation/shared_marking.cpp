// Shared marking over a remembered set of cells.
#include "navigation/shared_marking.h"

#include "shell/world_state.h"

namespace handrail {
namespace {

constexpr std::int32_t INTERIOR_CELLS = (INTERIOR_MAX_X - INTERIOR_MIN_X + 1) *
                                        (INTERIOR_MAX_Y - INTERIOR_MIN_Y + 1);

// The remembered obstacle, a sparse set of cell numbers x * ARENA_HEIGHT + y:
// cell c is in it when slot_of_cell[c] < member_count and member_cell there
// is c, so emptying it takes one store. While remembering is on, every
// member is occupied and the set is a whole 4-connected group of occupied
// cells of the current tick.
std::int32_t member_cell[INTERIOR_CELLS];
std::int32_t member_count = 0;
std::int32_t slot_of_cell[ARENA_WIDTH][ARENA_HEIGHT];
bool remembering = false;

// Cells taken since the set was last brought up to date. Joining them to
// the set waits until the set is used again, so that a set the tick never
// uses again costs nothing; so many that they would not fit end the set.
constexpr std::int32_t MOST_TAKEN_CELLS = 64;
std::int32_t taken_cell[MOST_TAKEN_CELLS];
std::int32_t taken_count = 0;

// A column is 128 cells, so a cell number splits by a shift and a mask.
static_assert(ARENA_HEIGHT == 128);
std::int32_t cell_number(std::int32_t x, std::int32_t y) { return x << 7 | y; }
std::int32_t column_of(std::int32_t cell) { return cell >> 7; }
std::int32_t row_of(std::int32_t cell) { return cell & 127; }

bool is_member(std::int32_t x, std::int32_t y) {
  const std::int32_t slot = slot_of_cell[x][y];
  return slot < member_count && member_cell[slot] == cell_number(x, y);
}

void forget() {
  member_count = 0;
  taken_count = 0;
  remembering = false;
}

void add_member(std::int32_t x, std::int32_t y) {
  slot_of_cell[x][y] = member_count;
  member_cell[member_count++] = cell_number(x, y);
}

void remove_member(std::int32_t x, std::int32_t y) {
  const std::int32_t slot = slot_of_cell[x][y];
  const std::int32_t last = member_cell[--member_count];
  member_cell[slot] = last;
  slot_of_cell[column_of(last)][row_of(last)] = slot;
}

constexpr DirectionStep SIDES[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// Adds (x, y) and every occupied non-member joined to it, breadth first: the
// members added so far are the queue, so no other storage is needed.
void grow_from(std::int32_t x, std::int32_t y) {
  std::int32_t next = member_count;
  add_member(x, y);
  while (next < member_count) {
    const std::int32_t cell = member_cell[next++];
    for (const DirectionStep& side : SIDES) {
      const std::int32_t nx = column_of(cell) + side.dx;
      const std::int32_t ny = row_of(cell) + side.dy;
      if (occupancy_grid[nx][ny] != 0 && !is_member(nx, ny)) {
        add_member(nx, ny);
      }
    }
  }
}

bool beside_a_member(std::int32_t x, std::int32_t y) {
  for (const DirectionStep& side : SIDES) {
    if (is_member(x + side.dx, y + side.dy)) return true;
  }
  return false;
}

// Joins what the taken cells join to the set. Every occupied cell beside a
// member is one of them or was reached from one, so the set is a whole
// group again afterwards.
void join_taken_cells() {
  for (std::int32_t i = 0; i < taken_count; ++i) {
    const std::int32_t x = column_of(taken_cell[i]);
    const std::int32_t y = row_of(taken_cell[i]);
    if (occupancy_grid[x][y] != 0 && !is_member(x, y) &&
        beside_a_member(x, y)) {
      grow_from(x, y);
    }
  }
  taken_count = 0;
}

// Cells marked by fill_and_remember whose neighbours are still to be
// looked at; each member is pushed once.
std::int32_t unvisited[INTERIOR_CELLS];

// Marks the group from (x, y), free or not, as mark_obstacle does, and
// remembers it. Depth first, as a corridor is then followed to its end
// before the next is begun, which keeps the branches predictable. A cell
// holding id is marked already, as id was nowhere before.
void fill_and_remember(std::int32_t x, std::int32_t y, std::int32_t id) {
  forget();
  add_member(x, y);
  mark_grid[x][y] = id;
  std::int32_t count = 0;
  unvisited[count++] = cell_number(x, y);
  while (count > 0) {
    const std::int32_t cell = unvisited[--count];
    for (const DirectionStep& side : SIDES) {
      const std::int32_t nx = column_of(cell) + side.dx;
      const std::int32_t ny = row_of(cell) + side.dy;
      if (occupancy_grid[nx][ny] != 0 && mark_grid[nx][ny] != id) {
        mark_grid[nx][ny] = id;
        add_member(nx, ny);
        unvisited[count++] = cell_number(nx, ny);
      }
    }
  }
  // A free start cell is no part of the group it reached: keep nothing.
  remembering = occupancy_grid[x][y] != 0;
}

// Whether the set stays connected without the member (x, y): its side
// neighbours in the set must all lie on one unbroken run of members around
// the ring of its eight neighbours, which then joins them without it. The
// test is local, so it may answer no for a set that would stay connected;
// the set is then forgotten, which costs a fill, never an answer.
bool removal_keeps_connected(std::int32_t x, std::int32_t y) {
  std::int32_t ring = 0;  // bit d: the neighbour in direction code d
  for (std::int32_t d = 0; d < 8; ++d) {
    if (is_member(x + DIRECTION_STEP[d].dx, y + DIRECTION_STEP[d].dy)) {
      ring |= 1 << d;
    }
  }
  if (ring == 0xFF) return true;
  std::int32_t start = 0;  // a non-member, so every run ends before wrapping
  while ((ring & (1 << start)) != 0) ++start;
  std::int32_t runs_with_side = 0;
  bool in_run = false;
  bool run_has_side = false;
  for (std::int32_t i = 1; i <= 8; ++i) {
    const std::int32_t d = (start + i) % 8;
    if ((ring & (1 << d)) != 0) {
      in_run = true;
      run_has_side = run_has_side || d % 2 == 0;  // even codes are sides
      continue;
    }
    if (in_run && run_has_side) ++runs_with_side;
    in_run = false;
    run_has_side = false;
  }
  return runs_with_side == 1;
}

}  // namespace

void shared_marking_begin_step(bool new_tick) {
  if (new_tick) forget();
}

void mark_obstacle_shared(std::int32_t x, std::int32_t y, std::int32_t id) {
  const bool reusable =
      remembering && occupancy_grid[x][y] != 0 && is_member(x, y);
  if (!reusable) {
    fill_and_remember(x, y, id);
    return;
  }
  join_taken_cells();
  const std::int32_t count = member_count;  // stores to mark_grid may alias
  for (std::int32_t i = 0; i < count; ++i) {
    mark_grid[column_of(member_cell[i])][row_of(member_cell[i])] = id;
  }
}

void shared_marking_cell_freed(std::int32_t x, std::int32_t y) {
  if (!remembering || !is_member(x, y)) return;
  if (member_count == 1 || !removal_keeps_connected(x, y)) {
    forget();
    return;
  }
  remove_member(x, y);
}

void shared_marking_cell_taken(std::int32_t x, std::int32_t y) {
  if (!remembering) return;
  if (taken_count == MOST_TAKEN_CELLS) {
    forget();
    return;
  }
  taken_cell[taken_count++] = cell_number(x, y);
}

}  // namespace handrail
