// Probe memory: answers stamped with a version of the occupancy grid.
#include "navigation/probe_memory.h"

#include <cstring>

#include "navigation/cache_limits.h"
#include "navigation/cell_numbers.h"
#include "navigation/detour_probe.h"
#include "navigation/line_of_sight.h"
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

// What each kept pair of probes read, for when the version has moved on
// (detour_probe.h): every neighbour that their wall steps tried, once
// each, and every cell that blocked one of their line tests, with whether
// it held the agent's id. The probes read nothing else, so while every
// listed cell shows the same, they would walk and answer the same; cells
// that agents left or entered elsewhere do not matter. And while the wall
// steps' cells show the same, the probes walk the same cells for any goal,
// which are kept too: a new goal asks only the line tests again. Pairs
// whose wall steps read more cells than an agent's share keep no list.
struct KeptReads {
  std::int32_t step_reads[MOST_PROBE_READS + PROBE_READS_A_STEP];
  std::int32_t blocking_cells[2 * PROBE_LIMIT];
  std::int32_t walks[2][PROBE_LIMIT];
  std::int32_t step_read_count;  // 0: no list (a step reads a cell at least)
  std::int32_t blocking_count;
  std::int32_t walk_length[2];
};
KeptReads kept_reads[AGENT_COUNT + 1];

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
  kept_reads[id].step_read_count = 0;
}

bool has_list(std::int32_t id) { return kept_reads[id].step_read_count > 0; }

// Keeps what the two probes just sent read, if they listed it whole.
void keep_read_cells(std::int32_t id) {
  KeptReads& reads = kept_reads[id];
  reads.step_read_count = 0;
  if (lists_to_skip[id] > 0) {
    --lists_to_skip[id];
    return;
  }
  const ProbeReads& listed = probe_reads();
  if (listed.id != id || !listed.whole) return;
  reads.step_read_count = listed.step_read_count;
  reads.blocking_count = listed.blocking_count;
  reads.walk_length[0] = listed.walk_length[0];
  reads.walk_length[1] = listed.walk_length[1];
  list_served[id] = false;
}

// Whether every entry shows the same bit now, compared
// LIST_ENTRIES_COMPARED_TOGETHER entries at a time.
bool entries_unchanged(const std::int32_t* entries, std::int32_t count,
                       std::int32_t id) {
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

bool walks_unchanged(std::int32_t id) {
  const KeptReads& reads = kept_reads[id];
  return entries_unchanged(reads.step_reads, reads.step_read_count, id);
}

bool read_cells_unchanged(std::int32_t id) {
  const KeptReads& reads = kept_reads[id];
  return walks_unchanged(id) &&
         entries_unchanged(reads.blocking_cells, reads.blocking_count, id);
}

void new_version() {
  ++occupancy_version;
  if (occupancy_version == INT32_MAX) {  // numbering starts over
    std::memset(kept, 0, sizeof kept);
    occupancy_version = 1;
  }
  any_answer_current = false;
}

// The same start, heading and marking: the probes walk the same cells.
bool same_walk(const ProbeQuestion& a, const ProbeQuestion& b) {
  return a.x == b.x && a.y == b.y && a.heading == b.heading &&
         a.mark_x == b.mark_x && a.mark_y == b.mark_y;
}

bool same_question(const ProbeQuestion& a, const ProbeQuestion& b) {
  return same_walk(a, b) && a.goal_x == b.goal_x && a.goal_y == b.goal_y;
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
  if (!has_list(id)) return false;
  if (!read_cells_unchanged(id)) {
    list_failed(id);
    return false;
  }
  failed_lists[id] = 0;
  list_served[id] = true;
  make_current(id);  // as good as found now
  return true;
}

// A side's answer to another goal along its kept walk: the probe would
// take the same steps and ask the line tests from the same cells. Lists the
// cells that block them, as the probe would.
std::int32_t answer_along_walk(const std::int32_t* walk, std::int32_t length,
                               std::int32_t goal_cell, std::int32_t id,
                               BlockingCellList& blocking_cells) {
  for (std::int32_t i = 0; i < length; ++i) {
    const std::int32_t blocking =
        line_blocking_cell_from_cell(walk[i], goal_cell, id);
    if (blocking < 0) return i;
    blocking_cells.add(blocking);
  }
  return NO_ROUTE;
}

// The kept pair's answers to the same walk towards another goal, when its
// wall steps read what they read then; kept in turn when neither side
// finds a way, else dropped, for the list's line tests are the new goal's.
bool answers_along_kept_walks(std::int32_t id, const ProbeQuestion& question,
                              std::int32_t& left, std::int32_t& right) {
  KeptAnswers& answers = kept[id];
  if (answers.version == 0 || !has_list(id) ||
      !same_walk(answers.question, question)) {
    return false;
  }
  if (answers.version != occupancy_version && !walks_unchanged(id)) {
    list_failed(id);
    return false;
  }
  KeptReads& reads = kept_reads[id];
  const std::int32_t goal_cell = cell_number(question.goal_x, question.goal_y);
  BlockingCellList left_blocking{reads.blocking_cells, 0};
  left = answer_along_walk(reads.walks[0], reads.walk_length[0], goal_cell, id,
                           left_blocking);
  BlockingCellList right_blocking{reads.blocking_cells, left_blocking.count};
  right = answer_along_walk(reads.walks[1], reads.walk_length[1], goal_cell, id,
                            right_blocking);
  reads.blocking_count = right_blocking.count;
  failed_lists[id] = 0;
  if (left != NO_ROUTE || right != NO_ROUTE) {
    answers.version = 0;
    reads.step_read_count = 0;
    return true;
  }
  answers = KeptAnswers{0, question, left, right};
  list_served[id] = true;
  make_current(id);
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
  if (answers_along_kept_walks(id, question, left, right)) return true;
  // The two probes come next, and their answers replace the kept ones if
  // they find no way: they list what they read if a list will be kept,
  // over the old list, which no longer serves.
  if (has_list(id) && !list_served[id]) list_failed(id);
  if (lists_to_skip[id] == 0) {
    KeptReads& reads = kept_reads[id];
    reads.step_read_count = 0;
    ProbeReads room{};
    room.step_reads = reads.step_reads;
    room.blocking_cells = reads.blocking_cells;
    room.walks[0] = reads.walks[0];
    room.walks[1] = reads.walks[1];
    list_probe_reads(id, room);
  } else {
    list_probe_reads(0, ProbeReads{});
  }
  return false;
}

void remember_probes(std::int32_t id, const ProbeQuestion& question,
                     std::int32_t left, std::int32_t right) {
  kept[id] = KeptAnswers{0, question, left, right};
  make_current(id);
  keep_read_cells(id);
}

}  // namespace handrail
