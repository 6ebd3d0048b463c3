// Probe memory: answers stamped with a version of the occupancy grid.
#include "navigation/probe_memory.h"

#include <cstring>

#include "navigation/detour_probe.h"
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
// every cell next to a cell the probes stood on, and every cell that
// blocked one of their line tests, once each, with what the probes found
// there (whether it holds the agent's id, whether it is free). The probes
// read nothing else, so while every listed cell shows the same, they would
// walk and answer the same; cells that agents left or entered elsewhere
// do not matter. An entry is the cell number x * 128 + y above those two
// bits. Pairs that read more cells than an agent's share keep no list.
constexpr std::int32_t READ_CELLS_LIMIT = 4096;
constexpr std::int32_t HOLDS_ID = 2;
constexpr std::int32_t IS_FREE = 1;
std::int32_t read_cells[AGENT_COUNT + 1][READ_CELLS_LIMIT];
std::int32_t read_cell_count[AGENT_COUNT + 1];  // -1: no list

// Which cells are listed already while a list is made: the list's number.
std::int32_t listed_in[ARENA_WIDTH][ARENA_HEIGHT];
std::int32_t list_number = 0;

std::int32_t cell_reading(std::int32_t x, std::int32_t y, std::int32_t id) {
  return (mark_grid[x][y] == id ? HOLDS_ID : 0) |
         (occupancy_grid[x][y] == 0 ? IS_FREE : 0);
}

// Lists the cell with what it holds now; false when the list is full.
bool list_cell(std::int32_t id, std::int32_t x, std::int32_t y) {
  if (listed_in[x][y] == list_number) return true;
  listed_in[x][y] = list_number;
  std::int32_t& count = read_cell_count[id];
  if (count == READ_CELLS_LIMIT) return false;
  read_cells[id][count++] = (x << 7 | y) << 2 | cell_reading(x, y, id);
  return true;
}

bool list_trail(std::int32_t id, const ProbeTrail& trail) {
  for (std::int32_t i = 0; i < trail.steps; ++i) {
    const std::int32_t x = trail.walker_cells[i] >> 7;
    const std::int32_t y = trail.walker_cells[i] & 127;
    for (const DirectionStep& step : DIRECTION_STEP) {
      if (!list_cell(id, x + step.dx, y + step.dy)) return false;
    }
  }
  for (std::int32_t i = 0; i < trail.blocked_lines; ++i) {
    const std::int32_t cell = trail.blocking_cells[i];
    if (!list_cell(id, cell >> 7, cell & 127)) return false;
  }
  return true;
}

// Lists what the two probes just sent read, while the grids are as they
// read them.
void list_read_cells(std::int32_t id) {
  if (list_number == INT32_MAX) {  // numbering starts over
    clear_grid(listed_in);
    list_number = 0;
  }
  ++list_number;
  read_cell_count[id] = 0;
  if (!list_trail(id, last_probe_trail(FOLLOW_LEFT)) ||
      !list_trail(id, last_probe_trail(FOLLOW_RIGHT))) {
    read_cell_count[id] = -1;
  }
}

bool read_cells_unchanged(std::int32_t id) {
  const std::int32_t count = read_cell_count[id];
  if (count < 0) return false;
  const std::int32_t* entries = read_cells[id];
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t cell = entries[i] >> 2;
    if (cell_reading(cell >> 7, cell & 127, id) != (entries[i] & 3)) {
      return false;
    }
  }
  return true;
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
  KeptAnswers& answers = kept[id];
  if (answers.version == 0 || !same_question(answers.question, question)) {
    return false;
  }
  if (answers.version != occupancy_version) {
    if (!read_cells_unchanged(id)) return false;
    make_current(id);  // as good as found now
  }
  left = answers.left;
  right = answers.right;
  return true;
}

void remember_probes(std::int32_t id, const ProbeQuestion& question,
                     std::int32_t left, std::int32_t right) {
  kept[id] = KeptAnswers{0, question, left, right};
  make_current(id);
  list_read_cells(id);
}

}  // namespace handrail
