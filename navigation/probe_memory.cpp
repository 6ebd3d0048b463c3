// Probe memory: answers stamped with a version of the occupancy grid.
#include "navigation/probe_memory.h"

#include <cstring>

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
  const KeptAnswers& answers = kept[id];
  if (answers.version != occupancy_version ||
      !same_question(answers.question, question)) {
    return false;
  }
  left = answers.left;
  right = answers.right;
  return true;
}

void remember_probes(std::int32_t id, const ProbeQuestion& question,
                     std::int32_t left, std::int32_t right) {
  if (!occupancy_seen_valid) {
    // The agent is lifted off its cell now; the grid the tick leaves has it
    // back, which its own move or its staying put will write.
    std::memcpy(occupancy_seen, occupancy_grid, sizeof occupancy_seen);
    occupancy_seen[question.x][question.y] = id;
    occupancy_seen_valid = true;
  }
  kept[id] = KeptAnswers{occupancy_version, question, left, right};
  any_answer_current = true;
}

}  // namespace handrail
