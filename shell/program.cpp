// Start-up, the mode loop and shut-down.
#include "shell/program.h"

#include <cstring>

#include "devices/keyboard.h"
#include "devices/mouse.h"
#include "devices/screen.h"
#include "editor/edit_mode.h"
#include "shell/random.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"

namespace handrail {
namespace {

constexpr std::int32_t PLACEMENT_COLUMNS = 118;  // then +1: columns 1..118
constexpr std::int32_t PLACEMENT_ROWS = 126;     // then +1: rows 1..126

void place_agent(std::int32_t id, std::int32_t x, std::int32_t y) {
  Agent& agent = agents[id];
  agent.x = agent.leg_x = agent.goal_x = x;
  agent.y = agent.leg_y = agent.goal_y = y;
  agent.follow = FOLLOW_NONE;
  agent.leg_steps = 0;
  occupancy_grid[x][y] = id;
  // The cursor stays shown here: these writes are not bracketed by a hide.
  put_pixel(x, y, COLOUR_AGENT);
}

void shut_down() {
  mouse_hide();
  mouse_reset();
  set_text_mode();
}

}  // namespace

void place_agents() {
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    do {  // the column is drawn first, then the row; both afresh on a retry
      x = next_random() % PLACEMENT_COLUMNS + 1;
      y = next_random() % PLACEMENT_ROWS + 1;
    } while (occupancy_grid[x][y] != 0);
    place_agent(id, x, y);
  }
}

void run_mode_loop() {
  while (true) {
    if (run_edit_mode() == KEY_ESCAPE) return;
    if (run_simulation_mode() == KEY_ESCAPE) return;
  }
}

int main() {
  set_graphics_mode();
  mouse_reset();  // a missing driver is handled inside mouse_poll
  draw_frame(0, 0, ARENA_WIDTH, ARENA_HEIGHT, COLOUR_FRAME);
  mouse_set_limits(INTERIOR_MIN_X, INTERIOR_MIN_Y, INTERIOR_MAX_X,
                   INTERIOR_MAX_Y);
  mouse_show();
  clear_grid(occupancy_grid);
  place_agents();
  mouse_show();  // already shown; shows do not add up beyond visible
  run_mode_loop();
  shut_down();
  return 0;
}

void reset_program_globals() {
  clear_grid(occupancy_grid);
  clear_grid(mark_grid);
  std::memset(agents, 0, sizeof agents);
  mouse_x = mouse_y = mouse_left = mouse_right = 0;
  mouse_driver_present = false;
  random_state = 1;
}

}  // namespace handrail
