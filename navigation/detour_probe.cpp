// Detour probes, which stop early once their walker goes round in a circle.
#include "navigation/detour_probe.h"

#include <cstdint>

#include "navigation/cell_numbers.h"
#include "navigation/line_of_sight.h"
#include "navigation/wall_following.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

ProbeTrail trails[2];  // FOLLOW_LEFT's, FOLLOW_RIGHT's
std::int32_t recording_id = 0;

// The walk, in versions for each side and for whether it records its trail,
// so that neither the side nor the recording adds to the loop. The walker's
// cell is kept as its number x * 128 + y, which its step moves by adding.
template <bool RECORD, std::int32_t TURN>
std::int32_t walk(std::int32_t x, std::int32_t y, std::int32_t heading,
                  std::int32_t goal_x, std::int32_t goal_y, std::int32_t id,
                  ProbeTrail& trail) {
  const std::int32_t goal_cell = cell_number(goal_x, goal_y);
  std::int32_t walker = cell_number(x, y);
  std::int32_t walker_heading = heading;
  std::int32_t count = 0;
  std::int32_t answer = NO_ROUTE;
  std::int32_t last_blocked_cell = -1;
  // A probe writes no grid, so its next step and every test depend only on
  // its state, cell and heading: a state seen again means that the walk
  // goes round a cycle of blocked states until the limit, and the answer is
  // NO_ROUTE at once. Each state is compared with the one after the second
  // step, which finds a cycle through it at most a step after its first
  // repeat (the first step, from a start diagonal to a corner, may come
  // onto the circuit with a heading the circuit never has there, the second
  // is on it), and with the one after step 4, 8, 16, ..., which finds any
  // other within about twice its length and start: two comparisons a step
  // instead of a table written every step.
  std::int32_t second_state = -1;
  std::int32_t kept_state = -1;
  std::int32_t next_kept_step = 4;
  for (; count < PROBE_LIMIT; ++count) {
    if constexpr (RECORD) {
      trail.walker_states[count] = walker << 3 | walker_heading;
    }
    const std::int32_t direction =
        wall_step_of_cell<TURN>(walker, walker_heading, id);
    if (direction == -1) break;
    const std::int32_t next =
        walker + wall_following_detail::CELL_STEP_TWICE[direction];
    if (!is_interior(column_of(next), row_of(next))) break;
    walker = next;
    walker_heading = direction;
    if (line_is_clear_from_cell(walker, goal_cell, id) == 1) {
      answer = count;
      break;
    }
    const std::int32_t state = walker << 3 | walker_heading;
    if (state == second_state || state == kept_state) {
      last_blocked_cell = walker;
      break;
    }
    if (count == 1) second_state = state;
    if (count + 1 == next_kept_step) {
      kept_state = state;
      next_kept_step *= 2;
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
  ProbeTrail& trail = trails[side == FOLLOW_LEFT ? 0 : 1];
  if (id == recording_id) {
    return walk_side<true>(side, x, y, heading, goal_x, goal_y, id, trail);
  }
  return walk_side<false>(side, x, y, heading, goal_x, goal_y, id, trail);
}

}  // namespace handrail
