// The reference's movement tick.
#include "navigation/reference/movement_tick.h"

#include "devices/mouse.h"
#include "navigation/reference/agent_step.h"
#include "shell/world_state.h"

namespace handrail::reference {

// Marks are cleared before the first agent because ids repeat every tick, and old marks would pass
// for new ones.
void movement_tick() {
  mouse_hide();
  clear_grid(mark_grid);
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) agent_step(id);
  mouse_show();
}

}  // namespace handrail::reference
