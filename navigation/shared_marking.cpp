// Shared marking over a remembered set of cells.
#include "navigation/shared_marking.h"

#include "shell/world_state.h"

namespace handrail {
namespace {

constexpr std::int32_t INTERIOR_CELLS = (INTERIOR_MAX_X - INTERIOR_MIN_X + 1) *
                                        (INTERIOR_MAX_Y - INTERIOR_MIN_Y + 1);

// The remembered obstacle. Cell (x, y) is in it while member_stamp there
// holds the set's generation, so forgetting the set takes one increment.
// While remembering is on, every member is occupied and the set is a whole
// 4-connected group of occupied cells of the current tick. member_cell
// lists every cell that joined, in order, members or not any more; the
// columns and rows the set has ever reached bound it. Members are distinct
// interior cells and every other listed cell stands for one removal, which
// are at most MOST_REMOVALS, so the list cannot overflow.
constexpr std::int32_t MOST_REMOVALS = AGENT_COUNT;
std::int32_t member_stamp[ARENA_WIDTH][ARENA_HEIGHT];
std::int32_t generation = 1;
std::int32_t member_cell[INTERIOR_CELLS + MOST_REMOVALS];
std::int32_t listed_count = 0;
std::int32_t member_count = 0;
std::int32_t removal_count = 0;
std::int32_t min_x = 0;
std::int32_t max_x = -1;
std::int32_t min_y = 0;
std::int32_t max_y = -1;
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
  return member_stamp[x][y] == generation;
}

void forget() {
  if (++generation == INT32_MAX) {  // numbering starts over, stamps cleared
    clear_grid(member_stamp);
    generation = 1;
  }
  listed_count = 0;
  member_count = 0;
  removal_count = 0;
  taken_count = 0;
  min_x = min_y = ARENA_WIDTH + ARENA_HEIGHT;
  max_x = max_y = -1;
  remembering = false;
}

void add_member(std::int32_t x, std::int32_t y) {
  member_stamp[x][y] = generation;
  member_cell[listed_count++] = cell_number(x, y);
  ++member_count;
  if (x < min_x) min_x = x;
  if (x > max_x) max_x = x;
  if (y < min_y) min_y = y;
  if (y > max_y) max_y = y;
}

void remove_member(std::int32_t x, std::int32_t y) {
  member_stamp[x][y] = 0;
  --member_count;
  ++removal_count;
}

// Writes id into every member. Where members fill a good part of the box
// they lie in, the box is swept column by column, a comparison and a store
// per cell that the compiler does several cells at a time; elsewhere the
// list is walked.
void write_members(std::int32_t id) {
  const std::int32_t box_cells = (max_x - min_x + 1) * (max_y - min_y + 1);
  const std::int32_t stamp = generation;  // mark_grid stores may alias it
  if (box_cells <= 4 * member_count) {
    const std::int32_t top = min_y;
    const std::int32_t bottom = max_y;
    for (std::int32_t x = min_x; x <= max_x; ++x) {
      std::int32_t* marks = mark_grid[x];
      const std::int32_t* stamps = member_stamp[x];
      for (std::int32_t y = top; y <= bottom; ++y) {
        marks[y] = stamps[y] == stamp ? id : marks[y];
      }
    }
    return;
  }
  const std::int32_t count = listed_count;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t x = column_of(member_cell[i]);
    const std::int32_t y = row_of(member_cell[i]);
    if (member_stamp[x][y] == stamp) mark_grid[x][y] = id;
  }
}

constexpr DirectionStep SIDES[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

struct Cell {
  std::int32_t x;
  std::int32_t y;
};

// Adds (x, y) and every occupied non-member joined to it, breadth first: the
// cells listed so far are the queue, so no other storage is needed.
void grow_from(std::int32_t x, std::int32_t y) {
  std::int32_t next = listed_count;
  add_member(x, y);
  while (next < listed_count) {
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

// The searches that tell whether a removal splits the set: one from a side
// neighbour on each run of members round the removed cell, through members
// other than it, a cell of each in turn. Two that meet are one part; a
// part whose searches all run out before it meets another is cut off. The
// searches visit together at most MOST_SEARCHED cells, about twice the
// smaller part, so a split or a long way round costs that much at most.
constexpr std::int32_t MOST_SEARCHES = 4;  // runs round one cell
constexpr std::int32_t MOST_SEARCHED = 4096;
std::int32_t searched_stamp[ARENA_WIDTH][ARENA_HEIGHT];  // check * 8 + search
std::int32_t check_number = 0;
std::int32_t search_queue[MOST_SEARCHES][MOST_SEARCHED];

bool searches_meet(std::int32_t x, std::int32_t y, const Cell* starts,
                   std::int32_t searches) {
  if (++check_number == INT32_MAX / 8) {  // numbering starts over
    clear_grid(searched_stamp);
    check_number = 1;
  }
  const std::int32_t base = check_number * 8;
  searched_stamp[x][y] = base + MOST_SEARCHES;  // the removed cell
  std::int32_t part[MOST_SEARCHES];  // the lowest search each has met
  std::int32_t head[MOST_SEARCHES] = {};
  std::int32_t tail[MOST_SEARCHES] = {};
  for (std::int32_t i = 0; i < searches; ++i) {
    part[i] = i;
    searched_stamp[starts[i].x][starts[i].y] = base + i;
    search_queue[i][tail[i]++] = cell_number(starts[i].x, starts[i].y);
  }
  std::int32_t parts = searches;
  std::int32_t searched = searches;
  while (true) {
    for (std::int32_t i = 0; i < searches; ++i) {
      if (head[i] == tail[i]) {
        // Run out: cut off unless a search of the same part still runs.
        bool part_runs = false;
        for (std::int32_t j = 0; j < searches; ++j) {
          part_runs = part_runs || (part[j] == part[i] && head[j] < tail[j]);
        }
        if (!part_runs) return false;
        continue;
      }
      const std::int32_t cell = search_queue[i][head[i]++];
      for (const DirectionStep& side : SIDES) {
        const std::int32_t nx = column_of(cell) + side.dx;
        const std::int32_t ny = row_of(cell) + side.dy;
        if (!is_member(nx, ny)) continue;
        const std::int32_t stamp = searched_stamp[nx][ny];
        if (stamp >= base && stamp < base + MOST_SEARCHES) {
          const std::int32_t met = part[stamp - base];
          if (met == part[i]) continue;
          const std::int32_t absorbed = met > part[i] ? met : part[i];
          const std::int32_t kept = met > part[i] ? part[i] : met;
          for (std::int32_t j = 0; j < searches; ++j) {
            if (part[j] == absorbed) part[j] = kept;
          }
          if (--parts == 1) return true;
          continue;
        }
        if (stamp == base + MOST_SEARCHES) continue;  // the removed cell
        if (++searched > MOST_SEARCHED || tail[i] == MOST_SEARCHED) {
          return false;  // too far round to be worth it: forget the set
        }
        searched_stamp[nx][ny] = base + i;
        search_queue[i][tail[i]++] = cell_number(nx, ny);
      }
    }
  }
}

// Whether the set stays connected without the member (x, y). Its side
// neighbours in the set that lie on one unbroken run of members round the
// ring of its eight neighbours are joined by that run; with more than one
// such run, searches through the set must join them. A no costs a fill,
// never an answer.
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
  Cell starts[MOST_SEARCHES];
  std::int32_t runs_with_side = 0;
  bool run_has_side = false;
  for (std::int32_t i = 1; i <= 8; ++i) {
    const std::int32_t d = (start + i) % 8;
    if ((ring & (1 << d)) == 0) {
      run_has_side = false;
      continue;
    }
    if (d % 2 == 0 && !run_has_side) {  // even codes are sides
      run_has_side = true;
      starts[runs_with_side++] =
          Cell{x + DIRECTION_STEP[d].dx, y + DIRECTION_STEP[d].dy};
    }
  }
  if (runs_with_side <= 1) return runs_with_side == 1;
  return searches_meet(x, y, starts, runs_with_side);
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
  write_members(id);
}

void shared_marking_cell_freed(std::int32_t x, std::int32_t y) {
  if (!remembering || !is_member(x, y)) return;
  if (member_count == 1 || removal_count == MOST_REMOVALS ||
      !removal_keeps_connected(x, y)) {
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
