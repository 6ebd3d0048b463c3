// Probe memory: answers stamped with a version of the occupancy grid.
#include "navigation/probe_memory.h"

#include <cstring>

#include "navigation/cache_limits.h"
#include "navigation/cell_numbers.h"
#include "navigation/detour_probe.h"
#include "navigation/line_of_sight.h"
#include "navigation/wall_following.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

// The occupancy grid's version: it changes whenever an agent moves, and
// at the start of a tick when the grid is not what the last tick left,
// which is how edits between ticks show. Answers of an older version are
// never used. Version 0 is never current, so the zeroed table holds none.
std::int32_t occupancy_version = 1;
bool any_answer_current = false;

// The grid as the last tick left it, kept up to date move by move while it
// is valid. Copying it costs a little, so it is only valid from the first
// answer kept after a tick began with no current answers.
std::int32_t occupancy_seen[ARENA_WIDTH][ARENA_HEIGHT];
bool occupancy_seen_valid = false;

struct KeptAnswers {
  std::int32_t version;
  ProbeQuestion question;
  std::int32_t left;
  std::int32_t right;
};
KeptAnswers kept[AGENT_COUNT + 1];

// What each kept pair of probes read, for when the version has moved on:
// every neighbour that their wall steps tried, and every cell that blocked
// one of their line tests, once each, with whether it held the agent's id.
// The probes read nothing else, so while every listed cell shows the same,
// they would walk and answer the same; cells that agents left or entered
// elsewhere do not matter. A probe's occupancy reads need no entry of their
// own: it tests a move cell for being free only when the cell before it in
// the turn, with which it shares an edge, holds the id, and the marked
// group is every occupied cell joined by edges to the blocked cell the
// marking started from; so such a cell is free exactly when it does not
// hold the id. An entry is the cell number x * 128 + y above that bit.
// Pairs that read more cells than an agent's share keep no list.
std::int32_t read_cells[AGENT_COUNT + 1][MOST_CELLS_A_PROBE_PAIR_LISTS];
// 0: no list (a list has an entry for every probe's first step at least).
std::int32_t read_cell_count[AGENT_COUNT + 1];

// An agent whose list failed (showed a change, or went unused until its
// question changed) makes none for its next 1, 3, 7, ... up to 63 pairs of
// probes (MOST_FAILED_LISTS_COUNTED), as long as its lists keep failing,
// and lists every pair again once one serves.
std::int32_t failed_lists[AGENT_COUNT + 1];
std::int32_t lists_to_skip[AGENT_COUNT + 1];
bool list_served[AGENT_COUNT + 1];

void list_failed(std::int32_t id) {
  if (failed_lists[id] < MOST_FAILED_LISTS_COUNTED) ++failed_lists[id];
  lists_to_skip[id] = (1 << failed_lists[id]) - 1;
  read_cell_count[id] = 0;
}

// Which cells are listed already while a list is made: the list's number.
std::int32_t listed_in[ARENA_WIDTH * ARENA_HEIGHT];
std::int32_t list_number = 0;

std::int32_t holds(std::int32_t cell, std::int32_t id) {
  return mark_grid[column_of(cell)][row_of(cell)] == id ? 1 : 0;
}

struct ReadList {
  std::int32_t id;
  std::int32_t* entries;
  std::int32_t count;

  // Lists the cell with what it holds now; false when the list is full.
  bool add(std::int32_t cell) {
    if (listed_in[cell] == list_number) return true;
    listed_in[cell] = list_number;
    if (count == MOST_CELLS_A_PROBE_PAIR_LISTS) return false;
    entries[count++] = cell << 1 | holds(cell, id);
    return true;
  }
};

// A wall step from a heading tries the neighbours from its first probe
// direction on, turning one way, up to the one it moves into; the next
// step's heading is that move. The last step's move is not in the trail, so
// all eight of its neighbours are listed.
bool list_wall_steps(ReadList& list, const ProbeTrail& trail,
                     std::int32_t first_probe_turn, std::int32_t turn) {
  for (std::int32_t i = 0; i < trail.steps; ++i) {
    const std::int32_t cell = trail.walker_states[i] >> 3;
    const std::int32_t heading = trail.walker_states[i] & 7;
    const std::int32_t first = (heading + first_probe_turn) & 7;
    std::int32_t tried = 8;
    if (i + 1 < trail.steps) {
      const std::int32_t move = trail.walker_states[i + 1] & 7;
      const std::int32_t turns = ((move - first) * turn) & 7;
      if (turns != 0) tried = turns + 1;  // 0: the eighth try's move
    }
    for (std::int32_t k = 0, direction = first; k < tried;
         ++k, direction = (direction + turn) & 7) {
      if (!list.add(cell + wall_following_detail::CELL_STEP_TWICE[direction]))
        return false;
    }
  }
  return true;
}

// A line test that found the line blocked left the blocking cell
// remembered for its start cell, which the probes' later tests from there
// (same goal, same marks) confirmed rather than changed. Lists it, once it
// is sure to be that: on the line to the goal and holding the id.
bool list_blocking_cell(ReadList& list, std::int32_t cell,
                        const ProbeQuestion& question) {
  const std::int32_t blocking = remembered_blocking_cell(
      column_of(cell), row_of(cell), question.goal_x, question.goal_y);
  return blocking >= 0 && holds(blocking, list.id) == 1 && list.add(blocking);
}

bool list_line_tests(ReadList& list, const ProbeTrail& trail,
                     const ProbeQuestion& question) {
  for (std::int32_t i = 1; i < trail.steps; ++i) {
    if (!list_blocking_cell(list, trail.walker_states[i] >> 3, question)) {
      return false;
    }
  }
  return trail.last_blocked_cell < 0 ||
         list_blocking_cell(list, trail.last_blocked_cell, question);
}

// Lists what the two probes just sent read, while the grids are as they
// read them.
void list_read_cells(std::int32_t id, const ProbeQuestion& question) {
  read_cell_count[id] = 0;
  if (lists_to_skip[id] > 0) {
    --lists_to_skip[id];
    return;
  }
  const ProbeTrail& left = last_probe_trail(FOLLOW_LEFT);
  const ProbeTrail& right = last_probe_trail(FOLLOW_RIGHT);
  if (left.id != id || right.id != id) return;  // not recorded
  if (list_number == INT32_MAX) {               // numbering starts over
    std::memset(listed_in, 0, sizeof listed_in);
    list_number = 0;
  }
  ++list_number;
  ReadList list{id, read_cells[id], 0};
  // The turns of wall_step_left and wall_step_right.
  const bool whole = list_wall_steps(list, left, 5, 1) &&
                     list_wall_steps(list, right, 3, 7) &&
                     list_line_tests(list, left, question) &&
                     list_line_tests(list, right, question);
  read_cell_count[id] = whole ? list.count : 0;
  list_served[id] = false;
}

// Compares the list LIST_ENTRIES_COMPARED_TOGETHER entries at a time.

bool read_cells_unchanged(std::int32_t id) {
  const std::int32_t count = read_cell_count[id];
  const std::int32_t* entries = read_cells[id];
  const std::int32_t* marks = &mark_grid[0][0];  // by cell number
  std::int32_t i = 0;
  for (; i + LIST_ENTRIES_COMPARED_TOGETHER <= count;
       i += LIST_ENTRIES_COMPARED_TOGETHER) {
    std::int32_t changed = 0;
    for (std::int32_t k = i; k < i + LIST_ENTRIES_COMPARED_TOGETHER; ++k) {
      changed |= (marks[entries[k] >> 1] == id) ^ (entries[k] & 1);
    }
    if (changed != 0) return false;
  }
  std::int32_t changed = 0;
  for (; i < count; ++i) {
    changed |= (marks[entries[i] >> 1] == id) ^ (entries[i] & 1);
  }
  return changed == 0;
}

void new_version() {
  ++occupancy_version;
  if (occupancy_version == INT32_MAX) {  // numbering starts over
    std::memset(kept, 0, sizeof kept);
    occupancy_version = 1;
  }
  any_answer_current = false;
}

bool same_question(const ProbeQuestion& a, const ProbeQuestion& b) {
  return a.x == b.x && a.y == b.y && a.heading == b.heading &&
         a.goal_x == b.goal_x && a.goal_y == b.goal_y && a.mark_x == b.mark_x &&
         a.mark_y == b.mark_y;
}

// Stamps the answers with the current version, which from now on the grid's
// copy must keep track of.
void make_current(std::int32_t id) {
  const ProbeQuestion& question = kept[id].question;
  if (!occupancy_seen_valid) {
    // The agent is lifted off its cell now; the grid the tick leaves has it
    // back, which its own move or its staying put will write.
    std::memcpy(occupancy_seen, occupancy_grid, sizeof occupancy_seen);
    occupancy_seen[question.x][question.y] = id;
    occupancy_seen_valid = true;
  }
  kept[id].version = occupancy_version;
  any_answer_current = true;
}

// Whether the kept answers are what the probes would say to the question.
bool answers_serve(std::int32_t id, const ProbeQuestion& question) {
  KeptAnswers& answers = kept[id];
  if (answers.version == 0 || !same_question(answers.question, question)) {
    return false;
  }
  if (answers.version == occupancy_version) return true;
  if (read_cell_count[id] <= 0) return false;
  if (!read_cells_unchanged(id)) {
    list_failed(id);
    return false;
  }
  failed_lists[id] = 0;
  list_served[id] = true;
  make_current(id);  // as good as found now
  return true;
}

}  // namespace

void probe_memory_begin_step(bool new_tick) {
  if (!new_tick) return;
  if (!any_answer_current) {
    occupancy_seen_valid = false;  // edits since then would go unseen
    return;
  }
  if (std::memcmp(occupancy_seen, occupancy_grid, sizeof occupancy_seen) != 0) {
    new_version();
    occupancy_seen_valid = false;
  }
}

void probe_memory_agent_moved(std::int32_t from_x, std::int32_t from_y,
                              std::int32_t to_x, std::int32_t to_y,
                              std::int32_t id) {
  new_version();
  if (!occupancy_seen_valid) return;
  occupancy_seen[from_x][from_y] = 0;
  occupancy_seen[to_x][to_y] = id;
}

bool recall_probes(std::int32_t id, const ProbeQuestion& question,
                   std::int32_t& left, std::int32_t& right) {
  if (answers_serve(id, question)) {
    left = kept[id].left;
    right = kept[id].right;
    return true;
  }
  // The two probes come next, and their answers replace the kept ones if
  // they find no way: their trails are wanted if a list will be made.
  if (read_cell_count[id] > 0 && !list_served[id]) list_failed(id);
  record_probe_trails_of(lists_to_skip[id] == 0 ? id : 0);
  return false;
}

void remember_probes(std::int32_t id, const ProbeQuestion& question,
                     std::int32_t left, std::int32_t right) {
  kept[id] = KeptAnswers{0, question, left, right};
  make_current(id);
  list_read_cells(id, question);
}

}  // namespace handrail
