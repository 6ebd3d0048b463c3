// Detour probes, which stop early once their walker goes round in a circle.
#include "navigation/detour_probe.h"

#include <cstdint>

#include "navigation/cell_numbers.h"
#include "navigation/line_of_sight.h"
#include "navigation/wall_following.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

// The walker's states (cell and heading) that the current probe has tested
// and found blocked: bit h of states_seen[x][y] stands for heading h, and
// only counts while the bits above the eight hold the current probe's
// number. A probe writes no grid, so its next step and every test depend
// only on its state: a state seen again means that the walk goes round a
// cycle of blocked states until the limit, and the answer is NO_ROUTE at
// once. One value a cell keeps the table as small as a grid.
std::int32_t states_seen[ARENA_WIDTH][ARENA_HEIGHT];
std::int32_t probe_number = 0;
constexpr std::int32_t HEADING_BITS = 8;
constexpr std::int32_t LAST_PROBE_NUMBER = INT32_MAX >> HEADING_BITS;

void begin_probe() {
  if (probe_number == LAST_PROBE_NUMBER) {  // numbering starts over
    clear_grid(states_seen);
    probe_number = 0;
  }
  ++probe_number;
}

// Records the state; true when the current probe had it already.
bool seen_before(std::int32_t x, std::int32_t y, std::int32_t heading) {
  const std::int32_t bit = 1 << heading;
  std::int32_t& seen = states_seen[x][y];
  if (seen >> HEADING_BITS != probe_number) {
    seen = probe_number << HEADING_BITS | bit;
    return false;
  }
  if ((seen & bit) != 0) return true;
  seen |= bit;
  return false;
}

ProbeTrail trails[2];  // FOLLOW_LEFT's, FOLLOW_RIGHT's
std::int32_t recording_id = 0;

// The walk, in versions for each side and for whether it records its trail,
// so that neither the side nor the recording adds to the loop. The walker's
// cell is kept as its number x * 128 + y, which its step moves by adding.
template <bool RECORD, std::int32_t TURN>
std::int32_t walk(std::int32_t x, std::int32_t y, std::int32_t heading,
                  std::int32_t goal_x, std::int32_t goal_y, std::int32_t id,
                  ProbeTrail& trail) {
  std::int32_t walker = cell_number(x, y);
  std::int32_t walker_heading = heading;
  std::int32_t count = 0;
  std::int32_t answer = NO_ROUTE;
  std::int32_t last_blocked_cell = -1;
  for (; count < PROBE_LIMIT; ++count) {
    if constexpr (RECORD) {
      trail.walker_states[count] = walker << 3 | walker_heading;
    }
    const std::int32_t direction =
        wall_step_of_cell<TURN>(walker, walker_heading, id);
    if (direction == -1) break;
    const std::int32_t next =
        walker + wall_following_detail::cell_step(direction);
    const std::int32_t walker_x = column_of(next);
    const std::int32_t walker_y = row_of(next);
    if (!is_interior(walker_x, walker_y)) break;
    walker = next;
    walker_heading = direction;
    if (line_is_clear(walker_x, walker_y, goal_x, goal_y, id) == 1) {
      answer = count;
      break;
    }
    if (seen_before(walker_x, walker_y, walker_heading)) {
      last_blocked_cell = walker;
      break;
    }
  }
  if constexpr (RECORD) {
    trail.id = id;
    if (count == PROBE_LIMIT) {
      trail.steps = PROBE_LIMIT;
      trail.last_blocked_cell = walker;
    } else {
      trail.steps = count + 1;
      trail.last_blocked_cell = last_blocked_cell;
    }
  } else {
    trail.id = 0;
  }
  return answer;
}

template <bool RECORD>
std::int32_t walk_side(std::int32_t side, std::int32_t x, std::int32_t y,
                       std::int32_t heading, std::int32_t goal_x,
                       std::int32_t goal_y, std::int32_t id,
                       ProbeTrail& trail) {
  using wall_following_detail::CLOCKWISE;
  using wall_following_detail::COUNTER_CLOCKWISE;
  if (side == FOLLOW_LEFT) {
    return walk<RECORD, CLOCKWISE>(x, y, heading, goal_x, goal_y, id, trail);
  }
  return walk<RECORD, COUNTER_CLOCKWISE>(x, y, heading, goal_x, goal_y, id,
                                         trail);
}

}  // namespace

const ProbeTrail& last_probe_trail(std::int32_t side) {
  return trails[side == FOLLOW_LEFT ? 0 : 1];
}

void record_probe_trails_of(std::int32_t id) { recording_id = id; }

std::int32_t probe_side(std::int32_t side, std::int32_t x, std::int32_t y,
                        std::int32_t heading, std::int32_t goal_x,
                        std::int32_t goal_y, std::int32_t id) {
  begin_probe();
  ProbeTrail& trail = trails[side == FOLLOW_LEFT ? 0 : 1];
  if (id == recording_id) {
    return walk_side<true>(side, x, y, heading, goal_x, goal_y, id, trail);
  }
  return walk_side<false>(side, x, y, heading, goal_x, goal_y, id, trail);
}

}  // namespace handrail
