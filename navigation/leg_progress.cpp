// Leg progress: the walk state a leg's next step starts from.
#include "navigation/leg_progress.h"

namespace handrail {

// Rebuilds an agent's walk state when leg_step cannot go on from the stored one, settling the
// major axis here so that later steps are plain additions.
LegProgress leg_progress[AGENT_COUNT + 1];

void restart_leg_progress(LegProgress& progress, const Agent& agent) {
  const LineWalk walk =
      line_walk_begin(agent.leg_x, agent.leg_y, agent.goal_x, agent.goal_y);
  const LinePosition next =
      line_position_after(walk, agent.leg_steps < 0 ? 0 : agent.leg_steps + 1);
  const bool x_major = walk.abs_dx >= walk.abs_dy;
  progress.leg_x = agent.leg_x;
  progress.leg_y = agent.leg_y;
  progress.goal_x = agent.goal_x;
  progress.goal_y = agent.goal_y;
  // The cell kept with -1 is the leg start, so a following count of 0 is one step on and needs no
  // restart.
  progress.leg_steps = agent.leg_steps < 0 ? -1 : agent.leg_steps;
  progress.next_x = next.x;
  progress.next_y = next.y;
  progress.error = next.error;
  // Leg (0, 0) to (5, 2) at leg_steps 1 keeps cell (2, 0), error 4; the next step makes 6, wraps
  // to 1 and gives (3, 1).
  progress.major = x_major ? walk.abs_dx : walk.abs_dy;
  progress.minor = x_major ? walk.abs_dy : walk.abs_dx;
  progress.major_step_x = x_major ? walk.step_x : 0;
  progress.major_step_y = x_major ? 0 : walk.step_y;
  progress.minor_step_x = x_major ? 0 : walk.step_x;
  progress.minor_step_y = x_major ? walk.step_y : 0;
}

}  // namespace handrail
