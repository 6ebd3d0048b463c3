// The yardstick's movement tick.
#include "bench/straightforward/movement_tick.h"

#include "bench/straightforward/agent_step.h"
#include "devices/mouse.h"
#include "shell/world_state.h"

namespace handrail::straightforward {

// Runs one tick over the agents in id order; mark_grid is cleared once before the loop, not
// between agents.
void movement_tick() {
  mouse_hide();
  clear_grid(mark_grid);
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) agent_step(id);
  mouse_show();
}

}  // namespace handrail::straightforward
