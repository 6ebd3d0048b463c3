// Answers: reference::line_step's cell for an agent's record, a step on.
// Invariant: an entry serves only the leg and leg_steps stored with it.
// Stale whenever the record changes; fed by leg_step itself.
//
// A leg's next cell found by one step of the line rule from the cell found
// for the step before, instead of in closed form with a division: each
// agent's walk state is kept in a table beside the agent records, with the
// leg and step count it belongs to, so any change to the record shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "navigation/line_stepping.h"
#include "shell/world_state.h"

namespace handrail {

// Where agent id's leg goes after leg_steps + 1 steps.
struct LegProgress {
  std::int32_t leg_x;  // the leg it belongs to, as in the agent record
  std::int32_t leg_y;
  std::int32_t goal_x;
  std::int32_t goal_y;
  std::int32_t leg_steps;  // the record's leg_steps it was found for; -1
                           // stands for every count below 0
  std::int32_t next_x;     // the cell after leg_steps + 1 steps
  std::int32_t next_y;
  std::int32_t error;  // the line rule's error term after those steps
  std::int32_t major;  // |d| of the major axis, and of the minor one
  std::int32_t minor;
  std::int32_t major_step_x;  // the move of every step
  std::int32_t major_step_y;
  std::int32_t minor_step_x;  // and the one added when the error wraps
  std::int32_t minor_step_y;
};

// All zero at start-up, which is the true state of the leg (0, 0) -> (0, 0)
// at leg_steps 0; any other record restarts its entry.
extern LegProgress leg_progress[AGENT_COUNT + 1];

// Finds agent's leg cell for its leg_steps in closed form and keeps it with
// the walk state in progress.
void restart_leg_progress(LegProgress& progress, const Agent& agent);

// The cell line_step(agent.leg_x, agent.leg_y, agent.goal_x, agent.goal_y,
// agent.x, agent.y, agent.leg_steps, next_x, next_y) writes, for any record:
// one step of the walk when leg_steps is one more than at the agent's last
// call and the leg is the same, nothing when both are the same, the closed
// form otherwise. The direction into it, which only an agent that meets an
// obstacle needs, is direction_of_move(agent.x, agent.y, next_x, next_y).
inline void leg_step(std::int32_t id, const Agent& agent, std::int32_t& next_x,
                     std::int32_t& next_y) {
  LegProgress& progress = leg_progress[id];
  static_assert(offsetof(Agent, goal_y) ==
                offsetof(Agent, leg_x) + 3 * sizeof(std::int32_t));
  const bool same_leg =
      std::memcmp(&progress.leg_x, &agent.leg_x, 4 * sizeof(std::int32_t)) == 0;
  if (same_leg && agent.leg_steps == progress.leg_steps + 1) {
    progress.leg_steps = agent.leg_steps;
    progress.next_x += progress.major_step_x;
    progress.next_y += progress.major_step_y;
    progress.error += progress.minor;
    if (progress.error >= progress.major) {
      progress.error -= progress.major;
      progress.next_x += progress.minor_step_x;
      progress.next_y += progress.minor_step_y;
    }
  } else if (!same_leg || agent.leg_steps != progress.leg_steps) {
    restart_leg_progress(progress, agent);
  }
  next_x = progress.next_x;
  next_y = progress.next_y;
}

}  // namespace handrail
