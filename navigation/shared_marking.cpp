// Shared marking over a few remembered sets of cells.
#include "navigation/shared_marking.h"

#include "navigation/cell_numbers.h"
#include "navigation/mark_clearing.h"
#include "navigation/set_connectivity.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

constexpr std::int32_t INTERIOR_CELLS = (INTERIOR_MAX_X - INTERIOR_MIN_X + 1) *
                                        (INTERIOR_MAX_Y - INTERIOR_MIN_Y + 1);

// Agents in a tick often take turns between a few obstacles, so several
// are remembered; the one used longest ago makes room for a new one.
constexpr std::int32_t SETS = 4;

// Remembered set s: cell (x, y) is in it while member_stamp[s] there holds
// the set's stamp, so dropping the set takes a new stamp. While the set is
// in use, every member is occupied and the members are a 4-connected group
// of occupied cells of the current tick, a whole group once the cells
// taken since its last use have joined it. member_cell[s] lists every cell
// that joined, members or not any more; the columns and rows the set has
// ever reached bound it. Members are distinct interior cells and every
// other listed cell stands for one removal (a freed cell or a cell cut off
// with it), which are at most MOST_REMOVALS, so the list cannot overflow.
constexpr std::int32_t MOST_REMOVALS = INTERIOR_CELLS;
StampGrid member_stamp[SETS];
std::int32_t member_cell[SETS][INTERIOR_CELLS + MOST_REMOVALS];

struct RememberedSet {
  bool in_use;
  std::int32_t uses;  // markings it served
  std::int32_t stamp;
  std::int32_t listed;
  std::int32_t members;
  std::int32_t removals;
  std::int32_t taken_joined;  // taken cells joined so far
  std::int32_t freed;         // members freed and not yet taken out
  std::int32_t last_use;
  std::int32_t min_x;
  std::int32_t max_x;
  std::int32_t min_y;
  std::int32_t max_y;
};
RememberedSet sets[SETS];
std::int32_t next_stamp = 1;
std::int32_t uses = 0;

// What the sets of this tick have saved so far against what keeping them
// has cost, in quarters of a fill's cell: a reuse saves a fill of its
// members, a set's fill costs a quarter more for its stamps, a joined
// cell costs as much as a filled one and a searched cell twice as much
// (its four queues and stamps are slower to the cache than a fill).
// Once the cost is ahead by more than a few thousand cells, obstacles
// change faster than sets serve, and the tick's other markings fill
// plainly, so that no tick costs much more than fills alone.
constexpr std::int32_t MOST_LOSS = 4 * 8192;
std::int32_t savings = 0;
bool fill_plainly = false;

void drop(RememberedSet& set) { set.in_use = false; }

// Cells taken in this tick, in order. Joining them to a set waits until the
// set is used again, so that a set the tick never uses again costs nothing;
// so many that they would not fit end every set.
constexpr std::int32_t MOST_TAKEN_CELLS = 4 * AGENT_COUNT;
std::int32_t taken_cell[MOST_TAKEN_CELLS];
std::int32_t taken_count = 0;

// Members freed from each set, in order, still stamped: taking them out
// (and what each cuts off) waits, like the joining of taken cells, until
// the set is used again, so that a set the tick never uses again costs no
// search. A set with this many waiting takes them out there and then.
constexpr std::int32_t MOST_FREED = 64;
std::int32_t freed_cell[SETS][MOST_FREED];

// The cells a freed cell cut off from a set.
std::int32_t cut_off[MOST_CUT_OFF];

constexpr DirectionStep SIDES[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

bool is_member(std::int32_t s, std::int32_t x, std::int32_t y) {
  return member_stamp[s][x][y] == sets[s].stamp;
}

// Most ticks of open ground remember nothing: the reports cost no more.
bool no_set_in_use() {
  static_assert(SETS == 4);
  return !(sets[0].in_use || sets[1].in_use || sets[2].in_use ||
           sets[3].in_use);
}

// Sets are dropped as the tick turns to plain fills, so that the reports
// of freed and taken cells cost nothing more either.
void account(std::int32_t quarters) {
  savings += quarters;
  if (savings >= -MOST_LOSS) return;
  fill_plainly = true;
  for (RememberedSet& set : sets) set.in_use = false;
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

// The marking of a group in a tick that makes a set for it: the second
// after a tick whose sets saved more than they cost, one later after each
// tick whose sets cost more, so that a set for a group that no later
// marking meets stops costing its stamps for nothing.
constexpr std::int32_t FIRST_MARKING_FOR_A_SET = 2;
constexpr std::int32_t LAST_MARKING_FOR_A_SET = 8;
std::int32_t marking_for_a_set = FIRST_MARKING_FOR_A_SET;

void forget_all() {
  for (RememberedSet& set : sets) set.in_use = false;
  shared_marking_has_made_a_set = false;
  taken_count = 0;
  savings = 0;
  fill_plainly = false;
}

// Set s emptied for a new group, with a stamp none of its cells holds.
void begin_set(std::int32_t s) {
  if (next_stamp == INT32_MAX) {  // numbering starts over, stamps cleared
    for (StampGrid& stamps : member_stamp) clear_grid(stamps);
    next_stamp = 1;
  }
  shared_marking_has_made_a_set = true;
  sets[s] =
      RememberedSet{true,        0,  next_stamp++, 0, 0, 0, taken_count, 0, 0,
                    ARENA_WIDTH, -1, ARENA_HEIGHT, -1};
}

void add_member(std::int32_t s, std::int32_t x, std::int32_t y) {
  RememberedSet& set = sets[s];
  member_stamp[s][x][y] = set.stamp;
  member_cell[s][set.listed++] = cell_number(x, y);
  ++set.members;
  if (x < set.min_x) set.min_x = x;
  if (x > set.max_x) set.max_x = x;
  if (y < set.min_y) set.min_y = y;
  if (y > set.max_y) set.max_y = y;
}

// Writes id into every member of set s. Where members fill a good part of
// the box they lie in, the box is swept column by column, a comparison and
// a store per cell that the compiler does several cells at a time (the
// choice is a mask, not a condition: clang makes a condition a store under
// a branch, which WebAssembly SIMD then does one cell at a time);
// elsewhere the list is walked. WebAssembly without SIMD does one cell at
// a time, and there walking the list was faster on the layouts that
// rewrite sets most, so it always walks.
#if defined(__wasm__) && !defined(__wasm_simd128__)
constexpr bool SWEEP_DENSE_BOXES = false;
#else
constexpr bool SWEEP_DENSE_BOXES = true;
#endif

void write_members(std::int32_t s, std::int32_t id) {
  const RememberedSet& set = sets[s];
  const std::int32_t box_cells =
      (set.max_x - set.min_x + 1) * (set.max_y - set.min_y + 1);
  const std::int32_t stamp = set.stamp;  // mark_grid stores may alias it
  for (std::int32_t x = set.min_x; x <= set.max_x; ++x)
    column_unmarked[x] = false;
  if (SWEEP_DENSE_BOXES && box_cells <= 4 * set.members) {
    COUNT_WORK(cells_rewritten, box_cells);
    const std::int32_t top = set.min_y;
    const std::int32_t bottom = set.max_y;
    for (std::int32_t x = set.min_x; x <= set.max_x; ++x) {
      std::int32_t* marks = mark_grid[x];
      const std::int32_t* stamps = member_stamp[s][x];
      for (std::int32_t y = top; y <= bottom; ++y) {
        const std::int32_t member =
            -static_cast<std::int32_t>(stamps[y] == stamp);
        marks[y] = (id & member) | (marks[y] & ~member);
      }
    }
    return;
  }
  const std::int32_t count = set.listed;
  COUNT_WORK(cells_rewritten, count);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t x = column_of(member_cell[s][i]);
    const std::int32_t y = row_of(member_cell[s][i]);
    if (member_stamp[s][x][y] == stamp) mark_grid[x][y] = id;
  }
}

// Adds (x, y) and every occupied non-member joined to it to set s, breadth
// first: the cells listed so far are the queue.
void grow_from(std::int32_t s, std::int32_t x, std::int32_t y) {
  const std::int32_t first = sets[s].listed;
  std::int32_t next = first;
  add_member(s, x, y);
  while (next < sets[s].listed) {
    const std::int32_t cell = member_cell[s][next++];
    COUNT_WORK(cells_filled, 1);
    for (const DirectionStep& side : SIDES) {
      const std::int32_t nx = column_of(cell) + side.dx;
      const std::int32_t ny = row_of(cell) + side.dy;
      if (occupancy_grid[nx][ny] != 0 && !is_member(s, nx, ny)) {
        add_member(s, nx, ny);
      }
    }
  }
  account(-4 * (sets[s].listed - first));
}

bool beside_a_member(std::int32_t s, std::int32_t x, std::int32_t y) {
  for (const DirectionStep& side : SIDES) {
    if (is_member(s, x + side.dx, y + side.dy)) return true;
  }
  return false;
}

// Joins what the cells taken since its last use join to set s. Every
// occupied cell beside a member is one of them or was reached from one, so
// the set is a whole group again afterwards.
void join_taken_cells(std::int32_t s) {
  for (std::int32_t i = sets[s].taken_joined; i < taken_count; ++i) {
    const std::int32_t x = column_of(taken_cell[i]);
    const std::int32_t y = row_of(taken_cell[i]);
    if (occupancy_grid[x][y] != 0 && !is_member(s, x, y) &&
        beside_a_member(s, x, y)) {
      grow_from(s, x, y);
    }
  }
  sets[s].taken_joined = taken_count;
}

// Cells marked by a fill whose neighbours are still to be looked at; each
// marked cell is pushed once.
std::int32_t unvisited[INTERIOR_CELLS];

// No set: a fill that remembers nothing.
constexpr std::int32_t NO_SET = -1;

// Marks the group from (x, y), free or not, as mark_obstacle does, cell by
// cell, and lists each cell marked in list unless list is null; returns how
// many cells it marked. Depth first, as a corridor is then followed to its
// end before the next is begun, which keeps the branches predictable (on
// winding obstacles breadth first took a third longer for the same work).
// A cell holding id is marked already, as id was nowhere before.
template <bool LISTS>
std::int32_t fill_cells(std::int32_t* list, std::int32_t x, std::int32_t y,
                        std::int32_t id) {
  mark_grid[x][y] = id;
  column_unmarked[x] = false;
  std::int32_t marked = 0;
  if (LISTS) list[marked] = cell_number(x, y);
  ++marked;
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
        if (LISTS) list[marked] = cell_number(nx, ny);
        ++marked;
        unvisited[count++] = cell_number(nx, ny);
      }
    }
  }
  return marked;
}

std::int32_t fill_listing(std::int32_t* list, std::int32_t x, std::int32_t y,
                          std::int32_t id) {
  return list == nullptr ? fill_cells<false>(nullptr, x, y, id)
                         : fill_cells<true>(list, x, y, id);
}

// Marks the group from (x, y) and makes it set s unless s is NO_SET: the
// fill lists its cells in the set's list, and a second pass stamps them
// and bounds them, which keeps the fill's own loop nearly as small as a
// plain one.
void fill(std::int32_t s, std::int32_t x, std::int32_t y, std::int32_t id) {
  if (s == NO_SET) {
    fill_listing(nullptr, x, y, id);
    return;
  }
  begin_set(s);
  RememberedSet& set = sets[s];
  const std::int32_t count = fill_listing(member_cell[s], x, y, id);
  const std::int32_t stamp = set.stamp;
  std::int32_t min_x = x;
  std::int32_t max_x = x;
  std::int32_t min_y = y;
  std::int32_t max_y = y;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t cx = column_of(member_cell[s][i]);
    const std::int32_t cy = row_of(member_cell[s][i]);
    member_stamp[s][cx][cy] = stamp;
    min_x = cx < min_x ? cx : min_x;
    max_x = cx > max_x ? cx : max_x;
    min_y = cy < min_y ? cy : min_y;
    max_y = cy > max_y ? cy : max_y;
  }
  account(-count);
  set.listed = count;
  set.members = count;
  set.min_x = min_x;
  set.max_x = max_x;
  set.min_y = min_y;
  set.max_y = max_y;
  // A free start cell is no part of the group it reached: keep nothing.
  set.in_use = occupancy_grid[x][y] != 0 && !fill_plainly;
}

// A search through a set that cuts off part of it costs about twice that
// part, and one that finds no split about the whole way round: the search
// is given a share of the set's cells, beyond which a fill costs less.
constexpr std::int32_t SEARCH_SHARE = 2;

// Takes freed cell (x, y) out of set s with what it cuts off, or drops
// the set when finding that out would cost more than a fill.
void take_out(std::int32_t s, std::int32_t x, std::int32_t y) {
  RememberedSet& set = sets[s];
  const std::int32_t cut =
      set.members == 1
          ? CUT_OFF_UNKNOWN
          : members_cut_off_without(member_stamp[s], set.stamp, x, y,
                                    set.members / SEARCH_SHARE, cut_off);
  account(-8 * cells_last_searched());
  if (cut == CUT_OFF_UNKNOWN || set.removals + 1 + cut > MOST_REMOVALS) {
    drop(set);
    return;
  }
  member_stamp[s][x][y] = 0;
  for (std::int32_t i = 0; i < cut; ++i) {
    member_stamp[s][column_of(cut_off[i])][row_of(cut_off[i])] = 0;
  }
  set.members -= 1 + cut;
  set.removals += 1 + cut;
}

// Takes the cells freed since its last use out of set s in the order they
// were freed, each as it would have been at once: one that an earlier one
// cut off is no member by then and is passed over.
void take_out_freed_cells(std::int32_t s) {
  RememberedSet& set = sets[s];
  const std::int32_t count = set.freed;
  set.freed = 0;
  for (std::int32_t i = 0; i < count && set.in_use; ++i) {
    const std::int32_t x = column_of(freed_cell[s][i]);
    const std::int32_t y = row_of(freed_cell[s][i]);
    if (is_member(s, x, y)) take_out(s, x, y);
  }
}

// The set holding the occupied cell (x, y), NO_SET when none does.
std::int32_t set_holding(std::int32_t x, std::int32_t y) {
  for (std::int32_t s = 0; s < SETS; ++s) {
    if (!sets[s].in_use || !is_member(s, x, y)) continue;
    take_out_freed_cells(s);
    if (sets[s].in_use && is_member(s, x, y)) return s;
  }
  return NO_SET;
}

// An unused set, else the one used longest ago. Sets that the cells freed
// since their last use would drop are unused: they are taken out first.
std::int32_t set_to_fill() {
  for (std::int32_t s = 0; s < SETS; ++s) {
    if (!sets[s].in_use) return s;
  }
  for (std::int32_t s = 0; s < SETS; ++s) take_out_freed_cells(s);
  std::int32_t chosen = 0;
  for (std::int32_t s = 0; s < SETS; ++s) {
    if (!sets[s].in_use) return s;
    if (sets[s].last_use < sets[chosen].last_use) chosen = s;
  }
  return chosen;
}

}  // namespace

bool shared_marking_has_made_a_set = true;  // until the first tick forgets

void shared_marking_begin_step(bool new_tick) {
  if (!new_tick) return;
  if (savings > 0) marking_for_a_set = FIRST_MARKING_FOR_A_SET;
  if (savings < 0 && marking_for_a_set < LAST_MARKING_FOR_A_SET) {
    ++marking_for_a_set;
  }
  forget_all();
  if (++tick_number == INT32_MAX) {  // numbering starts over
    for (GroupMarkings& markings : group_markings) markings.tick = 0;
    tick_number = 1;
  }
}

void mark_obstacle_shared(std::int32_t x, std::int32_t y, std::int32_t id) {
  COUNT_WORK(markings, 1);
  const bool occupied = occupancy_grid[x][y] != 0;
  std::int32_t s = occupied ? set_holding(x, y) : NO_SET;
  // A group no marking of this tick has met yet is filled plainly: most
  // groups are marked once a tick, and only one met again earns a set.
  const std::int32_t met_last_by = occupied ? mark_grid[x][y] : 0;
  const bool met_before = met_last_by != 0;
  const bool counted = met_before && met_last_by <= AGENT_COUNT &&
                       group_markings[met_last_by].tick == tick_number;
  const std::int32_t markings = counted ? group_markings[met_last_by].count + 1
                                : met_before ? 2
                                             : 1;
  group_markings[id] = GroupMarkings{tick_number, markings};
  const bool earns_a_set = markings >= marking_for_a_set;
  if (s == NO_SET && (!earns_a_set || fill_plainly)) {
    fill(NO_SET, x, y, id);
    return;
  }
  if (s == NO_SET) {
    s = set_to_fill();
    drop(sets[s]);
    fill(s, x, y, id);
  } else {
    join_taken_cells(s);
    write_members(s, id);
    account(4 * sets[s].members);
  }
  sets[s].last_use = ++uses;
  ++sets[s].uses;
}

void update_sets_for_freed_cell(std::int32_t x, std::int32_t y) {
  if (no_set_in_use()) return;
  for (std::int32_t s = 0; s < SETS; ++s) {
    RememberedSet& set = sets[s];
    if (!set.in_use || !is_member(s, x, y)) continue;
    if (set.freed == MOST_FREED) take_out_freed_cells(s);
    freed_cell[s][set.freed++] = cell_number(x, y);
  }
}

void update_sets_for_taken_cell(std::int32_t x, std::int32_t y) {
  // A set begun later starts with the cells taken by then joined.
  if (no_set_in_use()) return;
  if (taken_count == MOST_TAKEN_CELLS) {
    forget_all();
    return;
  }
  taken_cell[taken_count++] = cell_number(x, y);
}

}  // namespace handrail
