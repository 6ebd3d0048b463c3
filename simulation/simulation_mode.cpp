// Simulation mode.
#include "simulation/simulation_mode.h"

#include "devices/keyboard.h"
#include "devices/mouse.h"
#include "navigation/agent_step.h"
#include "navigation/mark_clearing.h"
#include "navigation/reference/movement_tick.h"
#include "shell/world_state.h"

namespace handrail {

void start_fresh_leg(Agent& agent, std::int32_t goal_x, std::int32_t goal_y) {
  agent.follow = FOLLOW_NONE;
  agent.leg_steps = 0;
  agent.leg_x = agent.x;
  agent.leg_y = agent.y;
  agent.goal_x = goal_x;
  agent.goal_y = goal_y;
}

void stop_all_agents() {
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    start_fresh_leg(agents[id], agents[id].x, agents[id].y);
  }
}

void retarget_all_agents(std::int32_t goal_x, std::int32_t goal_y) {
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    start_fresh_leg(agents[id], goal_x, goal_y);
  }
}

void run_movement_tick() {
#ifdef HANDRAIL_REFERENCE_NAVIGATION
  // The build that checks the plain rules on their own (CMakeLists.txt):
  // the same tick, on the navigation's reference form.
  reference::movement_tick();
#else
  mouse_hide();
  clear_marks();  // marks never outlive the tick that made them
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) agent_step(id);
  mouse_show();
#endif
}

std::int32_t run_simulation_mode() {
  stop_all_agents();
  std::int32_t pass_count = 0;
  while (true) {
    if (key_ready() != 0) return key_read();
    mouse_poll();
    // While the button is held every pass re-aims everyone, so the
    // retarget comes before the tick of the same pass.
    if (mouse_left != 0) retarget_all_agents(mouse_x, mouse_y);
    pass_count = pass_count + 1;
    if (pass_count < TICK_DIVIDER) continue;
    pass_count = 0;
    run_movement_tick();
  }
}

}  // namespace handrail
